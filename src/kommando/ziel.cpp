#include "kommando/ziel.h"

#include <cstdio>

namespace pelkon::kommando {

int einZiel(const Optionen&) {
  std::fputs("Noch nicht verfügbar.\n", stderr);
  return 1;
}

}  // namespace pelkon::kommando
