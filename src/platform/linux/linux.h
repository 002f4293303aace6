#pragma once
// The real platform of the Linux desktop, assembled from its pieces.
// Without a display every piece still works: nothing is frontmost and nothing can be operated.

#include <memory>
#include <string>

#include "platform/rechner.h"

namespace pelkon {

std::unique_ptr<Zugang> neuerAtspiZugang();                  // zugang_atspi.cpp
std::unique_ptr<Ereignisse> neueX11Ereignisse();             // ereignisse_x11.cpp
std::unique_ptr<Katalogquelle> neueXdgQuelle(std::string heim);  // xdg_katalog.cpp

}  // namespace pelkon
