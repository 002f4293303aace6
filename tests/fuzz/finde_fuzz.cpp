// Program lookup over generated catalogues: only catalogue entries come back, blanks around the name
// change nothing, and a name that is exactly a program's name finds such a program, the shortest first.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/pruefe.h"
#include "input/katalog.h"
#include "platform/sim/katalog.h"
#include "rules/text.h"

namespace {

std::string vergleichbar(const std::string& s) { return pelkon::text::nfc(pelkon::text::klein(s)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
  FuzzedDataProvider fdp(daten, groesse);
  std::vector<pelkon::Eintrag> eintraege(fdp.ConsumeIntegralInRange<size_t>(0, 12));
  for (size_t k = 0; k < eintraege.size(); ++k) {
    auto& e = eintraege[k];
    // Locations are unique, so the entry behind a result is known.
    e.url = "/" + std::to_string(k) + "/" + fdp.ConsumeRandomLengthString(16);
    const size_t n = fdp.ConsumeIntegralInRange<size_t>(1, 3);
    for (size_t i = 0; i < n; ++i) e.namen.push_back(fdp.ConsumeRandomLengthString(24));
  }
  pelkon::SimKatalog quelle(eintraege);
  pelkon::Katalog katalog(quelle);
  // The names as the catalogue keeps them (one line, without invisible padding).
  const auto& behalten = katalog.programme();
  const bool einerDerNamen = fdp.ConsumeBool() && !behalten.empty();
  std::string name;
  if (einerDerNamen) {
    const auto& e = behalten[fdp.ConsumeIntegralInRange<size_t>(0, behalten.size() - 1)];
    name = e.namen[fdp.ConsumeIntegralInRange<size_t>(0, e.namen.size() - 1)];
  } else {
    name = fdp.ConsumeRemainingBytesAsString();
  }

  const auto ort = katalog.finde(name);
  if (ort) PRUEFE(katalog.eintrag(*ort) != nullptr);
  PRUEFE(katalog.finde(" " + name + "\t") == ort);

  // A plain name (no extension, no blanks around it) that a program carries is found exactly.
  const std::string q = vergleichbar(name);
  const bool schlicht = q.find(".app") == std::string::npos && pelkon::text::laenge(q) >= 2 &&
                        pelkon::text::trimme(q, [](char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x1680 || c == 0x202F || c == 0x205F || c == 0x3000; }) == q;
  if (einerDerNamen && schlicht) {
    PRUEFE(ort);
    auto traegt = [&](const pelkon::Eintrag& e) {
      for (const auto& n : e.namen)
        if (vergleichbar(n) == q) return true;
      return false;
    };
    const pelkon::Eintrag* gefunden = katalog.eintrag(*ort);
    PRUEFE(traegt(*gefunden));
    for (const auto& e : behalten)
      if (traegt(e)) PRUEFE(pelkon::text::laenge(gefunden->url) <= pelkon::text::laenge(e.url));
  }
  return 0;
}
