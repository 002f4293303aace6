#pragma once
// The machine Pelkon runs on: every platform piece except the windows, built by the platform the build chose.

#include <memory>
#include <string>

#include "platform/einzeln.h"
#include "platform/fensterverwalter.h"
#include "platform/kuerzel.h"
#include "platform/mitteilung.h"
#include "platform/plattform.h"

namespace pelkon {

class Rechner {
 public:
  virtual ~Rechner() = default;
  virtual Plattform& plattform() = 0;
  virtual Kuerzel& kuerzel() = 0;
  virtual Einzelstart& einzelstart() = 0;
  virtual Mitteilung& mitteilung() = 0;
  // What this session cannot do for Pelkon and how to mend it, in German; empty when nothing is missing.
  virtual std::string fehlt() { return {}; }
  // Who knows and places the windows; the bar and the ring ask it where the compositor decides.
  virtual Fensterverwalter* fensterverwalter() { return nullptr; }
};

// The real platform; `heim` is the user's home directory (for the program catalogue).
// Without a display every piece still works: nothing is frontmost and nothing can be operated.
std::unique_ptr<Rechner> neuePlattform(std::string heim);

}  // namespace pelkon
