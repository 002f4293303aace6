#pragma once
// The messages of a run's first step, for looking at what the model would get.

#include <string>

#include "input/katalog.h"
#include "kommando/optionen.h"

namespace pelkon::kommando {

// The JSON array of the system and the user message, without a trailing line feed.
std::string vorschauJson(const Katalog& katalog, std::string_view ziel, std::string_view bild);
// --vorschau: prints the array to standard output; returns the exit code.
int vorschau(const Optionen& optionen);

}  // namespace pelkon::kommando
