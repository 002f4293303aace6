#pragma once
// Turns a model reply into actions.

#include <optional>
#include <string_view>
#include <vector>

#include "protocol/aktion.h"

namespace pelkon {

// The actions of a reply in reply order, or none when the reply is unreadable. Never throws.
std::optional<std::vector<Aktion>> lies(std::string_view antwort);

}  // namespace pelkon
