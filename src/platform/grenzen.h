#pragma once
// The limits of one snapshot, stated once: the walk over a window keeps to them, and a backend that
// reads ahead for it reads no further than they reach.

#include <chrono>
#include <cstddef>

namespace pelkon {

struct Grenzen {
  double zeitlimit = 0.5;                         // seconds per accessibility request
  std::chrono::milliseconds zeit{1500};           // one window walk
  int geprueft = 4000;                            // elements examined
  size_t gelistet = 260;                          // elements listed
  int tiefsteEbeneMitKindern = 44;                // deeper elements' children are not visited
  size_t kinderJeElement = 300;                   // the first children of each element
  // A nameless element is named after the texts of its first `kindTextBreite` children, and theirs, down to
  // `kindTextTiefe` levels below it.
  size_t kindTextBreite = 8;
  int kindTextTiefe = 4;
  size_t eintraegeJeMenue = 60;
  size_t menueGenug = 399;                        // menu commands that stop the menu walk
};

}  // namespace pelkon
