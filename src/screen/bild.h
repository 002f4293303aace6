#pragma once
// Snapshot of the target program: one window's elements and the menu commands.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/arbeitsplatz.h"
#include "platform/plattform.h"
#include "screen/teil.h"

namespace pelkon {

class Bild {
 public:
  // A snapshot built from its fields (tests, previews).
  Bild(std::string app, std::string fenster, std::vector<Teil> teile, std::vector<Befehl> menue, int32_t pid);
  // Reads the program through the accessibility interface, in one snapshot. Never fails.
  Bild(Plattform& plattform, const Programm& programm);

  // The numbered listing for the model.
  std::string beschreibung(std::string_view ziel) const;
  // Whether the program is blocked (any of its names).
  bool istGesperrt() const;
  // The element as it reads now, with its role label, whole name and frame read as the walk reads them;
  // none when it is gone. An element of no listed role keeps its platform role.
  static std::optional<Teil> nochmal(Plattform& p, const Element& el);

  std::string app;
  std::string fenster;
  std::vector<Teil> teile;
  std::vector<Befehl> menue;
  int32_t pid = 0;
  // All names of the program, `app` first; the blocking rule tests each.
  std::vector<std::string> namen;
  // The kinds of program its desktop entry names.
  std::vector<std::string> arten;
  // The parts of the window that scroll (scroll areas, web pages), where they show; not listed.
  std::vector<Rechteck> rollbar;
  // The terminals the walk met: never listed, nothing inside them either; keys check them for the focus.
  std::vector<Element> terminale;

};

}  // namespace pelkon
