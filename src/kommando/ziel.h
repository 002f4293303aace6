#pragma once
// Runs one goal from the command line.

#include "kommando/optionen.h"

namespace pelkon::kommando {

// Progress and the final text on standard output; returns the exit code.
int einZiel(const Optionen& optionen);

}  // namespace pelkon::kommando
