// Model replies of any shape: lies never throws, and what it returns is a usable list of actions.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/pruefe.h"
#include "protocol/lies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
  const std::string_view antwort(reinterpret_cast<const char*>(daten), groesse);
  const auto aktionen = pelkon::lies(antwort);
  if (!aktionen) return 0;
  PRUEFE(!aktionen->empty());
  for (const auto& a : *aktionen) PRUEFE(!a.name().empty());
  // Only the slice from the first "{" to the last "}" counts: prose around it changes nothing.
  const auto mitProsa = pelkon::lies("Hier: " + std::string(antwort) + " Ende.");
  PRUEFE(mitProsa && mitProsa->size() == aktionen->size());
  return 0;
}
