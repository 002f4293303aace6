/*
 * Pairs each screen's name with a function that sets only what differs from a fresh Zustand, so a
 * caller needs a new state for each scene and must let the bar settle before it takes the picture.
 */
#pragma once
// The bar's typical screens, for the pixel tests and the pictures in the README.

#include <functional>
#include <string>
#include <vector>

#include "shell/zustand.h"

namespace pelkon::leiste {

struct Szene {
  // Becomes part of a file name, as in leiste-hoert-dunkel.png, so it must be unique.
  std::string name;
  std::function<void(Zustand&)> stelle;
};

inline std::vector<Szene> szenen() {
  using P = Zustand::Phase;
  return {
      {"eingabe", [](Zustand& z) { z.programm = "Galculator"; }},
      {"hoert", [](Zustand& z) {
         z.phase = P::hoert;
         z.pegel = 0.5;
       }},
      {"arbeitet", [](Zustand& z) {
         z.text = "rechne 12 mal 5";
         z.phase = P::arbeitet;
         z.meldung = "Schreibt „12*5“ …";
       }},
      {"fragt", [](Zustand& z) {
         z.text = "lösche die Notiz „Einkauf“";
         z.phase = P::fragt;
         z.meldung = "„Löschen“ drücken?";
       }},
      {"fertig", [](Zustand& z) {
         z.text = "rechne 12 mal 5";
         z.phase = P::fertig;
         z.meldung = "12 mal 5 ist 60.";
       }},
      {"recht", [](Zustand& z) { z.rechtFehlt = true; }},
  };
}

}  // namespace pelkon::leiste
