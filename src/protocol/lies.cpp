#include "protocol/lies.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace pelkon {

namespace {

using json = nlohmann::json;

// Containers opened at this depth or deeper are the values of action fields or below; none of their
// content matters, so the parser drops them instead of building them (keeps hostile nesting cheap).
constexpr int tiefsteEbene = 3;

bool behalten(int tiefe, json::parse_event_t ereignis, json&) {
  const bool oeffnet = ereignis == json::parse_event_t::object_start || ereignis == json::parse_event_t::array_start;
  return !(oeffnet && tiefe >= tiefsteEbene);
}

std::string zeichenkette(const json& objekt, const char* schluessel) {
  auto it = objekt.find(schluessel);
  return it != objekt.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A whole number that fits into 64 bits, else 0; 3.0 counts as 3.
int64_t nummer(const json& objekt) {
  auto it = objekt.find("id");
  if (it == objekt.end()) return 0;
  if (it->is_number_integer() && !it->is_number_unsigned()) return it->get<int64_t>();
  if (it->is_number_unsigned()) {
    auto u = it->get<uint64_t>();
    return u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? static_cast<int64_t>(u) : 0;
  }
  if (it->is_number_float()) {
    double d = it->get<double>();
    // 2^63 is exact as a double; everything from there up does not fit.
    if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
      return static_cast<int64_t>(d);
  }
  return 0;
}

bool wahrheit(const json& objekt) {
  auto it = objekt.find("enter");
  if (it == objekt.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  // Models sometimes write 1 and 0 for true and false.
  if (it->is_number()) return it->get<double>() == 1.0;
  return false;
}

bool nurObjekte(const json& liste) {
  for (const auto& e : liste)
    if (!e.is_object()) return false;
  return true;
}

std::optional<std::vector<Aktion>> liesJson(std::string_view ausschnitt) {
  json wurzel = json::parse(ausschnitt.begin(), ausschnitt.end(), behalten, /*allow_exceptions=*/false);
  if (wurzel.is_discarded() || !wurzel.is_object()) return std::nullopt;

  std::vector<const json*> objekte;
  auto aktionen = wurzel.find("aktionen");
  if (aktionen != wurzel.end() && aktionen->is_array() && nurObjekte(*aktionen)) {
    for (const auto& e : *aktionen) objekte.push_back(&e);
  } else if (wurzel.contains("typ")) {
    objekte.push_back(&wurzel);  // a single action sent without the wrapper
  }

  std::vector<Aktion> ergebnis;
  for (const json* objekt : objekte) {
    const std::string typ = zeichenkette(*objekt, "typ");
    if (!typ.empty()) ergebnis.emplace_back(typ, zeichenkette(*objekt, "text"), nummer(*objekt), wahrheit(*objekt));
  }
  if (ergebnis.empty()) return std::nullopt;
  return ergebnis;
}

}  // namespace

std::optional<std::vector<Aktion>> lies(std::string_view antwort) {
  auto anfang = antwort.find('{');
  auto ende = antwort.rfind('}');
  if (anfang == std::string_view::npos || ende == std::string_view::npos || ende <= anfang) return std::nullopt;
  try {
    return liesJson(antwort.substr(anfang, ende - anfang + 1));
  } catch (...) {
    // Out of memory or a parser surprise: an unreadable reply, never a crash.
    return std::nullopt;
  }
}

}  // namespace pelkon
