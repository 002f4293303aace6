#pragma once
// The command line of pelkon.

namespace pelkon::kommando {

// Parses the arguments and runs what they ask for; returns the exit code.
int starte(int argc, char** argv);

}  // namespace pelkon::kommando
