#pragma once
// Everything the core takes from the operating system, handed by reference to what needs it.

#include "platform/arbeitsplatz.h"
#include "platform/ereignisse.h"
#include "platform/katalogquelle.h"
#include "platform/mikrofon.h"
#include "platform/uhr.h"
#include "platform/zugang.h"

namespace pelkon {

struct Plattform {
  Zugang& zugang;
  Ereignisse& ereignisse;
  Arbeitsplatz& arbeitsplatz;
  Uhr& uhr;
  Katalogquelle& katalogquelle;
  Mikrofon& mikrofon;
};

}  // namespace pelkon
