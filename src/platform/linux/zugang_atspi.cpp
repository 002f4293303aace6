// Placeholder until the real implementation lands.
#include "platform/leer.h"
#include "platform/linux/linux.h"

namespace pelkon {

std::unique_ptr<Zugang> neuerAtspiZugang() { return std::make_unique<LeererZugang>(); }

}  // namespace pelkon
