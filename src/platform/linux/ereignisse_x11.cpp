// Placeholder until the real implementation lands.
#include "platform/leer.h"
#include "platform/linux/linux.h"

namespace pelkon {

std::unique_ptr<Ereignisse> neueX11Ereignisse() { return std::make_unique<LeereEreignisse>(); }

}  // namespace pelkon
