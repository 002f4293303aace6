#pragma once
// What came of an action.

#include <cstdint>
#include <string>
#include <utility>

namespace pelkon {

enum class Ausgang : uint8_t {
  erledigt,     // done; the window still shows what the model saw, so the rest of its reply may follow
  veraendert,   // done, and the window changed: the rest of the reply was meant for the one before
  gescheitert,  // not done (the text says why)
  abgelehnt,    // the user said no to it
};

struct Ergebnis {
  Ausgang ausgang = Ausgang::gescheitert;
  std::string text;  // the history's line, as the model reads it

  bool ok() const { return ausgang == Ausgang::erledigt || ausgang == Ausgang::veraendert; }
  bool operator==(const Ergebnis&) const = default;

  static Ergebnis erledigt(std::string text) { return {Ausgang::erledigt, std::move(text)}; }
  static Ergebnis veraendert(std::string text) { return {Ausgang::veraendert, std::move(text)}; }
  static Ergebnis gescheitert(std::string text) { return {Ausgang::gescheitert, std::move(text)}; }
  static Ergebnis abgelehnt() { return {Ausgang::abgelehnt, "Vom Nutzer abgelehnt"}; }
};

}  // namespace pelkon
