#include "kommando/vorschau.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "kommando/programmwahl.h"
#include "model/heim.h"
#include "platform/rechner.h"
#include "protocol/regeln.h"
#include "run/lauf.h"
#include "screen/bild.h"

namespace pelkon::kommando {

std::string vorschauJson(const Katalog& katalog, std::string_view ziel, std::string_view bild) {
  const std::string frage = Lauf::frage(katalog, std::chrono::system_clock::now(), ziel, bild, {});
  // Ordered, so each message reads role first as chat APIs show it.
  const nlohmann::ordered_json nachrichten = nlohmann::ordered_json::array({
      {{"role", "system"}, {"content", std::string(regeln)}},
      {{"role", "user"}, {"content", frage}},
  });
  // Arguments may hold any bytes; broken UTF-8 becomes U+FFFD instead of aborting the output.
  return nachrichten.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

int vorschau(const Optionen& optionen) {
  auto rechner = neuePlattform(heim());
  Plattform& plattform = rechner->plattform();
  const Katalog katalog(plattform.katalogquelle);
  std::string bild = "Kein Programm aktiv.";
  // Without a name the target is the frontmost program, as for a goal; without a display there is none.
  std::optional<Programm> programm;
  if (optionen.programm) {
    programm = waehleProgramm(plattform, katalog, *optionen.programm);
    if (!programm) {
      std::fprintf(stderr, "Programm „%s“ läuft nicht.\n", optionen.programm->c_str());
      return 2;
    }
  } else {
    programm = plattform.arbeitsplatz.vorne();
  }
  if (programm) bild = Bild(plattform, *programm).beschreibung(optionen.ziel.value_or(""));
  const std::string json = vorschauJson(katalog, optionen.ziel.value_or(""), bild);
  std::fwrite(json.data(), 1, json.size(), stdout);
  std::fputc('\n', stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace pelkon::kommando
