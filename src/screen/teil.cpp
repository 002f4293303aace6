#include "screen/teil.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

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

std::string einzeilig(std::string_view text) {
  // Decoding first turns broken UTF-8 into replacement characters, so the result is always valid.
  const icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  icu::UnicodeString zusammen;
  bool luecke = false;
  for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
    const UChar32 c = u.char32At(i);
    // Marks that join the character before them (zero-width joiners in emoji, variation selectors)
    // stay; the others (zero-width space, word joiner, fillers) count as characters while showing none.
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
      const auto art = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
      if (art != U_GCB_EXTEND && art != U_GCB_ZWJ) continue;
    }
    if (text::istLeerzeichen(static_cast<char32_t>(c))) {
      luecke = true;
      continue;
    }
    if (luecke && !zusammen.isEmpty()) zusammen.append(u' ');
    luecke = false;
    zusammen.append(c);
  }
  std::string ergebnis;
  zusammen.toUTF8String(ergebnis);
  return ergebnis;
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
