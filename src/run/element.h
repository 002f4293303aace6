#pragma once
// The listed element an action names.

#include <optional>
#include <string>

#include "protocol/aktion.h"
#include "run/ergebnis.h"
#include "screen/bild.h"

namespace pelkon {

struct Gewaehlt {
  const Teil* teil = nullptr;  // none: the field that has the keyboard, where the action allows that
  std::string label;           // what the step's texts call it
  std::optional<Ergebnis> fehlt;  // the action needs an element the listing does not have
};

// The element of the action's id, by the action's need of one.
Gewaehlt waehle(const Aktion& aktion, const Bild& bild);
// The listed element of a number, if there is one.
const Teil* gelistet(const Bild& bild, int64_t id);

}  // namespace pelkon
