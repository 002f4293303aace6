#include "screen/teil.h"

#include "rules/text.h"

namespace pelkon {

const std::map<std::string, std::string, std::less<>>& rollen() {
  static const std::map<std::string, std::string, std::less<>> tabelle = {
      {"AXButton", "Knopf"},
      {"AXTextField", "Feld"},
      {"AXTextArea", "Textfeld"},
      {"AXSearchField", "Suchfeld"},
      {"AXCheckBox", "Schalter"},
      {"AXRadioButton", "Auswahl"},
      {"AXPopUpButton", "Menüknopf"},
      {"AXMenuButton", "Menüknopf"},
      {"AXComboBox", "Feld"},
      {"AXLink", "Link"},
      {"AXRow", "Zeile"},
      {"AXCell", "Zelle"},
      {"AXMenuItem", "Menüpunkt"},
      {"AXSlider", "Regler"},
      {"AXDisclosureTriangle", "Aufklapper"},
      {"AXImage", "Bild"},
      {"AXStaticText", "Text"},
      {"AXHeading", "Überschrift"},
  };
  return tabelle;
}

bool gleich(const Teil& vorher, const Teil& jetzt) {
  if (vorher.rolle != jetzt.rolle) return false;
  const bool ganz = !vorher.ganzerName.empty() || vorher.name.empty();
  if (ganz ? jetzt.ganzerName != vorher.ganzerName : jetzt.name != vorher.name) return false;
  return !vorher.name.empty() || jetzt.wert == vorher.wert;
}

std::string kuerze(std::string_view text, int n) {
  const std::string ergebnis = einzeilig(text);
  const size_t grenze = n < 0 ? 0 : static_cast<size_t>(n);
  if (text::laenge(ergebnis) <= grenze) return ergebnis;
  const std::vector<std::string> zeichen = text::zeichen(ergebnis);
  std::string kurz;
  for (size_t i = 0; i < grenze; ++i) kurz += zeichen[i];
  return kurz + "…";
}

}  // namespace pelkon
