// Placeholder until the real implementation lands.
#include "platform/leer.h"
#include "platform/linux/linux.h"

namespace pelkon {

std::unique_ptr<Arbeitsplatz> neuerX11Arbeitsplatz() { return std::make_unique<LeererArbeitsplatz>(); }

}  // namespace pelkon
