#pragma once
// One listed element and one menu command of a snapshot, and the role table.

#include <map>
#include <string>
#include <string_view>

#include "platform/zugang.h"

namespace pelkon {

struct Teil {
  Element el;
  std::string rolle;  // German label from rollen()
  std::string name;
  std::string wert;
  Rechteck rahmen;
  bool aktiv = false;
  // The name before shortening: a sensitive word past the cut must still be asked about.
  std::string ganzerName;
};

struct Befehl {
  Element el;
  std::string pfad;  // menu titles joined by " > "
};

// Platform role → German label; only these roles are listed.
const std::map<std::string, std::string, std::less<>>& rollen();

// Collapses white space of every kind (line breaks included) to single blanks and drops invisible
// characters that stand on their own, nothing shortened: a text from the screen never makes a line of
// the listing of its own, and invisible padding never takes the place of what a reader sees.
std::string einzeilig(std::string_view text);
// Collapses white space and shortens to n user-perceived characters plus "…".
std::string kuerze(std::string_view text, int n);

}  // namespace pelkon
