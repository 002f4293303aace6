// Key combinations as a model may write them: the normal form is stable and has no blanks, and the
// sensitive-key check treats command and control alike.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/pruefe.h"
#include "input/tasten.h"
#include "rules/heikel.h"

namespace {

// The same combination with every "cmd" piece written as "ctrl".
std::string alsCtrl(const std::string& t) {
  std::string r;
  size_t anfang = 0;
  while (true) {
    const size_t plus = t.find('+', anfang);
    std::string teil = t.substr(anfang, plus == std::string::npos ? std::string::npos : plus - anfang);
    if (teil == "cmd") teil = "ctrl";
    r += teil;
    if (plus == std::string::npos) break;
    r += '+';
    anfang = plus + 1;
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
  const std::string eingabe(reinterpret_cast<const char*>(daten), groesse);
  const std::string n = pelkon::normTaste(eingabe);
  PRUEFE(n.find(' ') == std::string::npos);
  PRUEFE(pelkon::normTaste(n) == n);
  PRUEFE(pelkon::istHeikleTaste(n) == pelkon::istHeikleTaste(alsCtrl(n)));
  return 0;
}
