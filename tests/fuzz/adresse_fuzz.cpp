// Web addresses and goals of any shape: parsing never fails hard, and words added to the goal never
// make an address revealing.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/pruefe.h"
#include "rules/adresse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
  FuzzedDataProvider fdp(daten, groesse);
  const std::string ziel = fdp.ConsumeRandomLengthString(200);
  const std::string mehr = fdp.ConsumeRandomLengthString(100);
  const std::string text = fdp.ConsumeRemainingBytesAsString();
  const auto url = pelkon::parseAdresse(text);
  if (!url) return 0;
  PRUEFE(url->absolut == text);
  const bool verraet = pelkon::adresseVerraet(*url, ziel);
  if (!verraet) PRUEFE(!pelkon::adresseVerraet(*url, ziel + " " + mehr));
  // An address without path, query or fragment carries nothing but what its host says: a goal that
  // names the host lets it go.
  if ((url->pfad.empty() || url->pfad == "/") && !url->abfrage && !url->fragment)
    PRUEFE(!pelkon::adresseVerraet(*url, ziel + " " + url->hostGezeigt + " " + url->hostAscii));
  return 0;
}
