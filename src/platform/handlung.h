#pragma once
// The actions an element is operated by, with their AX names: a backend decodes a name once and dispatches
// on the action.

#include <cstdint>
#include <string_view>

namespace pelkon {

enum class Handlung : uint8_t {
  unbekannt,
  druecken,     // press, click or activate
  hervorholen,  // bring a window to the front
  menueZeigen,  // open the element's context menu
};

Handlung handlungAusAx(std::string_view ax);
std::string_view axName(Handlung h);

}  // namespace pelkon
