#pragma once
// A whole simulated platform in one object: virtual clock, desktop, catalogue and microphone.

#include "platform/plattform.h"
#include "platform/sim/desktop.h"
#include "platform/sim/katalog.h"
#include "platform/sim/mikrofon.h"
#include "platform/sim/virtuelle_uhr.h"

namespace pelkon {

struct SimPlattform {
  VirtuelleUhr uhr;
  SimDesktop desktop{uhr};
  SimKatalog katalog;
  SimMikrofon mikrofon{uhr};
  Plattform plattform{desktop, desktop, desktop, uhr, katalog, mikrofon};

  SimPlattform() = default;
  SimPlattform(const SimPlattform&) = delete;
  SimPlattform& operator=(const SimPlattform&) = delete;
};

}  // namespace pelkon
