#pragma once
// Where the catalogue of installed programs comes from.

#include <string>
#include <vector>

namespace pelkon {

// One installed program: its location and the names it is known by (never empty, no repetitions;
// the program's own name first, its German name last).
struct Eintrag {
  std::string url;
  std::vector<std::string> namen;
  // The program runs in a terminal, which opening it would start.
  bool imTerminal = false;
  // What kind of program it is ("File Manager", "Dateiverwaltung"): tried only where no name fits.
  std::vector<std::string> gattungen = {};
  bool operator==(const Eintrag&) const = default;
};

class Katalogquelle {
 public:
  virtual ~Katalogquelle() = default;
  // Reads every installed program, in scan order. Unreadable places are passed over.
  virtual std::vector<Eintrag> lesen() = 0;
};

}  // namespace pelkon
