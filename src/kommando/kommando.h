#pragma once
// The command line of pelkon.

#include <string>
#include <string_view>

#include "kommando/optionen.h"

namespace pelkon::kommando {

// A usage error: the reason and the usage text on standard error; returns the exit code.
int nutzungsfehler(const std::string& grund);

// Runs the command the options ask for, every one but the assistant, which the program entry starts; returns
// the exit code. --version prints `version`.
int starte(const Optionen& optionen, std::string_view version);

#ifdef PELKON_VERSION
// The program entry is the one place built with the project's version.
inline int starte(const Optionen& optionen) { return starte(optionen, PELKON_VERSION); }
#endif

}  // namespace pelkon::kommando
