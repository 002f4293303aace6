/*
 * Maps attributes to AX names and back through one table whose index is the enum value, so table
 * and enum must change together.
 */
#include "platform/attributname.h"

#include <array>

namespace pelkon {

namespace {

// In the enum's order.
constexpr std::array<std::string_view, 24> namen = {
    "",           "AXRole",          "AXSubrole",       "AXTitle",          "AXDescription",
    "AXHelp",     "AXPlaceholderValue", "AXValue",      "AXPosition",       "AXSize",
    "AXFocused",  "AXEnabled",       "AXSelected",      "AXChildren",       "AXParent",
    "AXWindows",  "AXFocusedWindow", "AXMainWindow",    "AXMenuBar",        "AXFocusedUIElement",
    "AXSelectedTextRange", "AXNumberOfCharacters", "AXSelectedText", "AXManualAccessibility",
};
// Checks the count only: two swapped names would still compile.
static_assert(static_cast<size_t>(Attribut::selbstGebaut) + 1 == namen.size());

}  // namespace

Attribut attributAusAx(std::string_view ax) {
  if (ax.empty()) return Attribut::unbekannt;
  // Starts at 1 because slot 0 belongs to unbekannt; "AXTitle" matches at 3, which is titel.
  for (size_t i = 1; i < namen.size(); ++i)
    if (namen[i] == ax) return static_cast<Attribut>(i);
  return Attribut::unbekannt;
}

std::string_view axName(Attribut a) { return namen[static_cast<size_t>(a)]; }

}  // namespace pelkon
