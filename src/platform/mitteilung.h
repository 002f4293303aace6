#pragma once
// A desktop notification: what the user must know while no bar is open (at a start by the session).

#include <string>

namespace pelkon {

class Mitteilung {
 public:
  virtual ~Mitteilung() = default;
  // Shows `text` under the title `titel`; returns at once. Nothing happens where the desktop has no
  // notification service.
  virtual void sag(const std::string& titel, const std::string& text) = 0;
};

}  // namespace pelkon
