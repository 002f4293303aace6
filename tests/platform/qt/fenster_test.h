#pragma once
#include "platform/qt/qt.h"

namespace pelkon {
// The program's one Qt window system, made by the test program's main.
extern QtFenstersystem* qt;
}  // namespace pelkon
