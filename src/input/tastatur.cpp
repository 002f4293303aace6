#include "input/tastatur.h"

#include <chrono>
#include <string>
#include <vector>

#include "input/tasten.h"
#include "rules/text.h"

namespace pelkon {

namespace {

using namespace std::chrono_literals;

// Keys outside the main typing block are never tried.
constexpr uint16_t letzteZeichenTaste = 49;

std::vector<std::string_view> teile(std::string_view t) {
  std::vector<std::string_view> r;
  size_t von = 0;
  while (von <= t.size()) {
    size_t bis = t.find('+', von);
    if (bis == std::string_view::npos) bis = t.size();
    if (bis > von) r.push_back(t.substr(von, bis - von));
    von = bis + 1;
  }
  return r;
}

}  // namespace

std::optional<uint16_t> zeichenTaste(Ereignisse& e, std::string_view zeichen) {
  if (!e.hatLayout()) return std::nullopt;
  const std::string gesucht = text::klein(zeichen);
  for (uint16_t code = 0; code <= letzteZeichenTaste; ++code) {
    auto t = e.tastenText(code);
    if (!t || t->empty()) continue;
    if (text::klein(*t) == gesucht) return code;
  }
  return std::nullopt;
}

std::optional<Tastendruck> erkenne(Ereignisse& e, std::string_view kombination) {
  const std::string t = normTaste(kombination);
  const auto stuecke = teile(t);
  if (stuecke.empty()) return std::nullopt;

  Tastendruck druck;
  if (auto it = tasten().find(stuecke.back()); it != tasten().end()) {
    druck.code = it->second;
  } else if (auto code = zeichenTaste(e, stuecke.back())) {
    druck.code = *code;
  } else {
    return std::nullopt;
  }
  for (size_t i = 0; i + 1 < stuecke.size(); ++i) {
    auto m = modifikatoren().find(stuecke[i]);
    if (m == modifikatoren().end()) return std::nullopt;
    druck.flags |= m->second;
  }
  return druck;
}

bool druecke(Plattform& p, std::string_view kombination, int32_t pid) {
  const auto druck = erkenne(p.ereignisse, kombination);
  if (!druck) return false;
  for (bool runter : {true, false}) {
    if (!p.ereignisse.taste(pid, druck->code, runter, druck->flags, marke)) return false;
    p.uhr.schlafe(12ms);
  }
  return true;
}

bool schreibe(Plattform& p, std::string_view text, int32_t pid) {
  for (const auto& zeichen : text::zeichen(text)) {
    for (bool runter : {true, false})
      if (!p.ereignisse.zeichen(pid, zeichen, runter, marke)) return false;
    p.uhr.schlafe(4ms);
  }
  return true;
}

}  // namespace pelkon
