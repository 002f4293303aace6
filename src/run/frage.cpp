/*
 * Assembles the message a thinker gets at each step: program list, date, window text, recent
 * history and goal, in that order. The functions keep no state of their own, so the same inputs,
 * locale data and time zone give the same message.
 */
#include <unicode/datefmt.h>
#include <unicode/locid.h>

#include <memory>

#include "protocol/regeln.h"
#include "run/lauf.h"

namespace pelkon {

namespace {

// Only the most recent history is sent, so the message stays bounded on long runs.
constexpr size_t verlaufZeilen = 14;

}  // namespace

const std::string& Lauf::liste(const Katalog& katalog) { return katalog.liste(); }

std::string Lauf::datum(std::chrono::system_clock::time_point jetzt) {
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateTimeInstance(icu::DateFormat::kFull, icu::DateFormat::kShort, icu::Locale("de", "DE")));
  // Without a formatter the message still goes out, just with nothing after "DATUM: ".
  if (!format) return "";
  // ICU's UDate counts milliseconds since the epoch, whatever the clock's own tick is.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(jetzt.time_since_epoch()).count();
  icu::UnicodeString u;
  format->format(static_cast<UDate>(ms), u);
  std::string s;
  u.toUTF8String(s);
  return s;
}

std::string Lauf::frage(const Katalog& katalog, std::chrono::system_clock::time_point jetzt, std::string_view ziel,
                        std::string_view bild, const std::vector<std::string>& verlauf) {
  std::string s(programmeUeberschrift);
  s += liste(katalog);
  s += "\nDATUM: ";
  s += datum(jetzt);
  s += "\n\n";
  s += bild;
  s += "\n\nBISHER ERLEDIGT:\n";
  if (verlauf.empty()) {
    s += "noch nichts";
  } else {
    const size_t von = verlauf.size() > verlaufZeilen ? verlauf.size() - verlaufZeilen : 0;
    for (size_t i = von; i < verlauf.size(); ++i) {
      if (i > von) s += "\n";
      s += verlauf[i];
    }
  }
  s += "\n\nZIEL DES NUTZERS: ";
  s += ziel;
  s += "\nWelche Aktionen jetzt?";
  return s;
}

}  // namespace pelkon
