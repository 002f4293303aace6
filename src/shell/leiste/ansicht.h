#pragma once
// What the bar shows, derived from the bar state: the rules, apart from how they are drawn.

#include <string>

#include "shell/zustand.h"

namespace pelkon::leiste {

// The one second row below the main row, if any; the first rule that holds wins.
enum class Zweite { keine, recht, frage, meldung, hinweis };

struct Ansicht {
  bool laeuft = false;   // a run or a transcription is going
  std::string zeile;     // the status line in place of the field
  Zweite zweite = Zweite::keine;
  std::string hinweis;   // the hint line in the input phase
};

Ansicht ansicht(const Zustand& z);

}  // namespace pelkon::leiste
