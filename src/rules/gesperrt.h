#pragma once
// Programs that are never read or operated.

#include <string>
#include <string_view>
#include <vector>

#include "platform/arbeitsplatz.h"

namespace pelkon {

// Lower-case name fragments; a name containing one is blocked.
const std::vector<std::string>& gesperrt();
bool istGesperrt(std::string_view name);
// A running program is blocked when any of its names is.
bool istGesperrt(const Programm& programm);
bool istGesperrt(const std::vector<std::string>& namen);

}  // namespace pelkon
