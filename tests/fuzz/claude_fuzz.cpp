// The Claude child's output in pieces of any size: the reader hands out the same lines, byte for byte and
// in order, however the pieces fall, keeps what follows the last line feed, and notices an overlong line.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/pruefe.h"
#include "model/zeilen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
  FuzzedDataProvider fdp(daten, groesse);
  const size_t hoechstens = fdp.ConsumeIntegralInRange<size_t>(1, 300);
  std::vector<size_t> stuecke(fdp.ConsumeIntegralInRange<size_t>(1, 16));
  for (auto& s : stuecke) s = fdp.ConsumeIntegralInRange<size_t>(1, 64);
  const std::string strom = fdp.ConsumeRemainingBytesAsString();

  // What the stream holds: its lines, and the unfinished rest.
  std::vector<std::string> erwartet;
  size_t anfang = 0;
  for (size_t i; (i = strom.find('\n', anfang)) != std::string::npos; anfang = i + 1)
    erwartet.push_back(strom.substr(anfang, i - anfang));
  const std::string rest = strom.substr(anfang);
  size_t laengste = rest.size();
  for (const auto& z : erwartet) laengste = std::max(laengste, z.size());

  pelkon::Zeilenpuffer puffer(hoechstens);
  std::vector<std::string> gelesen;
  bool uebervoll = false;
  for (size_t pos = 0, k = 0; pos < strom.size(); ++k) {
    const size_t n = std::min(stuecke[k % stuecke.size()], strom.size() - pos);
    puffer.fuegeAn(std::string_view(strom).substr(pos, n));
    pos += n;
    while (auto zeile = puffer.naechste()) {
      // As the client reads each line: parsed, never trusted to be JSON.
      (void)nlohmann::json::parse(*zeile, nullptr, false);
      gelesen.push_back(std::move(*zeile));
    }
    PRUEFE(puffer.uebervoll() == (puffer.rest().size() > hoechstens));
    uebervoll = uebervoll || puffer.uebervoll();
  }
  PRUEFE(gelesen == erwartet);
  PRUEFE(puffer.rest() == rest);
  // A line within the limit never looks overlong, whatever the pieces.
  if (laengste <= hoechstens) PRUEFE(!uebervoll);
  puffer.leere();
  PRUEFE(puffer.rest().empty() && !puffer.naechste());
  return 0;
}
