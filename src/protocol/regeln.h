#pragma once
// The system prompt sent unchanged with every model request, in the words of the platform the build is for.

#include <string_view>

namespace pelkon {

// The contract as written for a Mac, and the same in the words of a Linux desktop.
extern const std::string_view regelnMac;
extern const std::string_view regelnLinux;
// The one of this build's platform.
extern const std::string_view regeln;
// The step message's first heading on this build's platform ("PROGRAMME AUF DIESEM …: ").
extern const std::string_view programmeUeberschrift;

}  // namespace pelkon
