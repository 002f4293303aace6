#include "kommando/kommando.h"

#include <cstdio>
#include <string>

#include "kommando/vorschau.h"
#include "kommando/ziel.h"
#include "model/heim.h"
#include "platform/linux/einrichten.h"
#include "platform/rechner.h"
#include "rules/terminal.h"

namespace pelkon::kommando {

int nutzungsfehler(const std::string& grund) {
  // The message quotes the argument, which may carry anything.
  std::fprintf(stderr, "pelkon: %s\n\n%.*s", fuerTerminal(grund).c_str(), static_cast<int>(nutzung.size()), nutzung.data());
  return 2;
}

int starte(const Optionen& optionen, std::string_view version) {
  if (optionen.version) {
    std::printf("pelkon %.*s\n", static_cast<int>(version.size()), version.data());
    return 0;
  }
  if (optionen.einrichten) {
    const Einrichtung e = richteEin(heim());
    std::printf("%s\n", e.meldung.c_str());
    return e.ok ? 0 : 1;
  }
  if (optionen.beenden) {
    if (neuePlattform(heim())->einzelstart().bitteBeenden()) {
      std::puts("Pelkon ist beendet.");
      return 0;
    }
    std::puts("Pelkon läuft nicht.");
    return 1;
  }
  if (optionen.vorschau) return vorschau(optionen);
  if (optionen.ziel) return einZiel(optionen);
  // --help, and a call without a command of its own that reaches here anyway, get the calls explained.
  std::fwrite(nutzung.data(), 1, nutzung.size(), stdout);
  return 0;
}

}  // namespace pelkon::kommando
