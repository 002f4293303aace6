/*
 * Translates actions to AX names and back by using the enum value as table index.
 */
#include "platform/handlung.h"

#include <array>

namespace pelkon {

namespace {

// In the enum's order.
constexpr std::array<std::string_view, 4> namen = {"", "AXPress", "AXRaise", "AXShowMenu"};
static_assert(static_cast<size_t>(Handlung::menueZeigen) + 1 == namen.size());

}  // namespace

Handlung handlungAusAx(std::string_view ax) {
  if (ax.empty()) return Handlung::unbekannt;
  // Slot 0 stands for unbekannt and is skipped; "AXRaise" is found at 2, hervorholen.
  for (size_t i = 1; i < namen.size(); ++i)
    if (namen[i] == ax) return static_cast<Handlung>(i);
  return Handlung::unbekannt;
}

std::string_view axName(Handlung h) { return namen[static_cast<size_t>(h)]; }

}  // namespace pelkon
