#pragma once
// Picking a running program by the name the user gives on the command line.

#include <optional>
#include <string_view>

#include "input/katalog.h"
#include "platform/arbeitsplatz.h"
#include "platform/plattform.h"

namespace pelkon::kommando {

// The running program that `name` means, by the catalogue's exact, prefix and part rules against
// each program's accessibility name, process name, executable name and catalogue names. Programs
// without a desktop entry count. None when no running program matches.
std::optional<Programm> waehleProgramm(Plattform& plattform, const Katalog& katalog, std::string_view name);

}  // namespace pelkon::kommando
