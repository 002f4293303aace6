#include "kommando/kommando.h"

#include <cstdio>
#include <string>

#include "kommando/optionen.h"
#include "model/heim.h"
#include "platform/rechner.h"
#include "kommando/vorschau.h"
#include "kommando/ziel.h"
#include "model/heim.h"
#include "platform/linux/einrichten.h"
#include "rules/terminal.h"

namespace pelkon::kommando {

int starte(int argc, char** argv, std::string_view version) {
  Optionen optionen;
  const char* const* anfang = argv;
  const std::span<const char* const> argumente(anfang + (argc > 0 ? 1 : 0), argc > 1 ? static_cast<size_t>(argc - 1) : 0);
  if (const auto fehler = zerlege(argumente, optionen)) {
    // The message quotes the argument, which may carry anything.
    std::fprintf(stderr, "pelkon: %s\n\n%.*s", fuerTerminal(*fehler).c_str(), static_cast<int>(nutzung.size()), nutzung.data());
    return 2;
  }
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
  // The assistant itself is started by the program entry; a call that reaches here without a command gets the calls explained.
  std::fwrite(nutzung.data(), 1, nutzung.size(), stdout);
  return 0;
}

}  // namespace pelkon::kommando
