// Screen and goal texts of any bytes: the significant words and the shortened form keep their promises.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz/pruefe.h"
#include "rules/adresse.h"
#include "rules/text.h"
#include "screen/teil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
  FuzzedDataProvider fdp(daten, groesse);
  const int n = fdp.ConsumeIntegralInRange<int>(-1, 120);
  const std::string a = fdp.ConsumeRandomLengthString(300);
  const std::string b = fdp.ConsumeRemainingBytesAsString();

  const std::set<std::string> wa = pelkon::woerter(a);
  for (const auto& w : wa) {
    PRUEFE(pelkon::text::gueltigesUtf8(w));
    PRUEFE(pelkon::text::laenge(w) > 3);
    // A word is its own only word: lower case, composed, without a separator.
    PRUEFE(pelkon::woerter(w) == std::set<std::string>{w});
  }
  // A blank separates: the words of two texts side by side are the words of each.
  std::set<std::string> beide = wa;
  const std::set<std::string> wb = pelkon::woerter(b);
  beide.insert(wb.begin(), wb.end());
  PRUEFE(pelkon::woerter(a + " " + b) == beide);

  const std::string k = pelkon::kuerze(a, n);
  PRUEFE(pelkon::text::gueltigesUtf8(k));
  PRUEFE(pelkon::text::laenge(k) <= static_cast<size_t>(n < 0 ? 0 : n) + 1);
  PRUEFE(k.find("  ") == std::string::npos);
  // White space of every kind became single blanks between the words.
  PRUEFE(k.find_first_of("\t\n\r\v\f") == std::string::npos);
  PRUEFE(k.empty() || (k.front() != ' ' && k.back() != ' '));
  // Shortened once, it holds still.
  PRUEFE(pelkon::kuerze(k, (n < 0 ? 0 : n) + 1) == k);
  return 0;
}
