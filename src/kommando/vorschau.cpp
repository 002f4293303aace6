#include "kommando/vorschau.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "kommando/programmwahl.h"
#include "model/heim.h"
#include "platform/rechner.h"
#include "protocol/regeln.h"
#include "rules/terminal.h"
#include "rules/text.h"
#include "run/lauf.h"
#include "screen/bild.h"

namespace pelkon::kommando {

namespace {

// The preview goes to a terminal, and JSON escapes only C0. Inside the (valid UTF-8) output these code points
// can stand only in strings, so escaping them there keeps the JSON and its meaning: C1 controls, which
// terminals act on; bidirectional controls, which reorder what it shows; line and paragraph separators.
std::string terminalSicher(const std::string& json) {
  std::string r;
  r.reserve(json.size());
  for (size_t i = 0; i < json.size(); ++i) {
    const auto b = [&](size_t k) { return i + k < json.size() ? static_cast<unsigned char>(json[i + k]) : 0u; };
    char32_t c = 0;
    size_t laenge = 0;
    if (b(0) == 0xC2 && b(1) >= 0x80 && b(1) <= 0x9F) c = b(1), laenge = 2;
    else if (b(0) == 0xD8 && b(1) == 0x9C) c = 0x061C, laenge = 2;
    else if (b(0) == 0xE2 && b(1) == 0x80 && ((b(2) >= 0x8E && b(2) <= 0x8F) || (b(2) >= 0xA8 && b(2) <= 0xAE)))
      c = 0x2000 + (b(2) - 0x80), laenge = 3;
    else if (b(0) == 0xE2 && b(1) == 0x81 && b(2) >= 0xA6 && b(2) <= 0xA9) c = 0x2040 + (b(2) - 0x80), laenge = 3;
    if (!laenge) {
      r += json[i];
      continue;
    }
    char maske[7];
    std::snprintf(maske, sizeof maske, "\\u%04x", static_cast<unsigned>(c));
    r += maske;
    i += laenge - 1;
  }
  return r;
}

}  // namespace

std::string vorschauJson(const Katalog& katalog, std::string_view ziel, std::string_view bild) {
  const std::string frage = Lauf::frage(katalog, std::chrono::system_clock::now(), ziel, bild, {});
  // Ordered, so each message reads role first as chat APIs show it.
  const nlohmann::ordered_json nachrichten = nlohmann::ordered_json::array({
      {{"role", "system"}, {"content", std::string(regeln)}},
      {{"role", "user"}, {"content", frage}},
  });
  // Arguments may hold any bytes; broken UTF-8 becomes U+FFFD instead of aborting the output.
  return terminalSicher(nachrichten.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

int vorschau(const Optionen& optionen) {
  auto rechner = neuePlattform(heim());
  if (const std::string fehlt = rechner->fehlt(); !fehlt.empty()) std::fprintf(stderr, "%s\n", fehlt.c_str());
  Plattform& plattform = rechner->plattform();
  const Katalog katalog(plattform.katalogquelle);
  std::string bild = "Kein Programm aktiv.";
  // Without a name the target is the frontmost program, as for a goal; without a display there is none.
  std::optional<Programm> programm;
  if (optionen.programm) {
    programm = waehleProgramm(plattform, katalog, *optionen.programm);
    if (!programm) {
      std::fprintf(stderr, "Programm „%s“ läuft nicht.\n", fuerTerminal(*optionen.programm).c_str());
      return 2;
    }
  } else {
    programm = plattform.arbeitsplatz.vorne();
  }
  // The goal as a run would take it.
  const std::string ziel = text::klartext(optionen.ziel.value_or(""));
  if (programm) bild = Bild(plattform, *programm).beschreibung(ziel);
  const std::string json = vorschauJson(katalog, ziel, bild);
  std::fwrite(json.data(), 1, json.size(), stdout);
  std::fputc('\n', stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace pelkon::kommando
