// Placeholder until the real implementation lands.
#include "platform/leer.h"
#include "platform/linux/linux.h"

namespace pelkon {

std::unique_ptr<Katalogquelle> neueXdgQuelle(std::string) { return std::make_unique<LeereKatalogquelle>(); }

}  // namespace pelkon
