/*
 * Names, compares and shortens listed elements; texts are cut by perceived characters, not bytes.
 */
#include "screen/teil.h"

#include "rules/text.h"

namespace pelkon {

std::string_view Teil::label() const {
  const std::string_view l = angaben(rolle).label;
  return l.empty() ? std::string_view(plattformRolle) : l;
}

bool gleich(const Teil& vorher, const Teil& jetzt) {
  if (gelistetWie(vorher.rolle) != gelistetWie(jetzt.rolle) || vorher.plattformRolle != jetzt.plattformRolle)
    return false;
  // Without a whole name beside the short one, as in a Teil built by hand, only the shortened
  // names can be compared.
  const bool ganz = !vorher.ganzerName.empty() || vorher.name.empty();
  if (ganz ? jetzt.ganzerName != vorher.ganzerName : jetzt.name != vorher.name) return false;
  return !vorher.name.empty() || jetzt.wert == vorher.wert;
}

std::string kuerze(std::string_view text, int n) {
  const std::string ergebnis = einzeilig(text);
  // The ellipsis comes on top of the limit: "abcd" with 3 gives "abc…". A negative n counts as 0.
  const size_t grenze = n < 0 ? 0 : static_cast<size_t>(n);
  if (text::laenge(ergebnis) <= grenze) return ergebnis;
  const std::vector<std::string> zeichen = text::zeichen(ergebnis);
  std::string kurz;
  for (size_t i = 0; i < grenze; ++i) kurz += zeichen[i];
  return kurz + "…";
}

}  // namespace pelkon
