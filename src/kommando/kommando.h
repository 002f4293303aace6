#pragma once
// The command line of pelkon.

#include <string_view>

namespace pelkon::kommando {

// Parses the arguments and runs what they ask for; returns the exit code. --version prints `version`.
int starte(int argc, char** argv, std::string_view version);

#ifdef PELKON_VERSION
// The program entry is the one place built with the project's version.
inline int starte(int argc, char** argv) { return starte(argc, argv, PELKON_VERSION); }
#endif

}  // namespace pelkon::kommando
