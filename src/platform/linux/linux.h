#pragma once
// The real platform of the Linux desktop, assembled from its pieces.
// Without a display every piece still works: nothing is frontmost and nothing can be operated.

#include <memory>
#include <string>

#include "platform/rechner.h"

namespace pelkon {

std::unique_ptr<Katalogquelle> neueXdgQuelle(std::string heim);  // xdg/katalog.cpp

}  // namespace pelkon
