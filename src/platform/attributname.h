#pragma once
// The attributes an element is read and written by, with their AX names: a backend decodes a name once
// and dispatches on the attribute.

#include <cstdint>
#include <string_view>

namespace pelkon {

enum class Attribut : uint8_t {
  unbekannt,
  rolle,
  unterrolle,
  titel,
  beschreibung,
  hilfe,
  platzhalter,
  wert,
  position,
  groesse,
  fokussiert,
  aktiv,
  ausgewaehlt,
  kinder,
  eltern,
  fenster,
  fokusFenster,
  hauptFenster,
  menueLeiste,
  fokusElement,
  auswahlBereich,
  zeichenZahl,
  ausgewaehlterText,
  selbstGebaut,  // the toolkit builds its tree when this is set
};

Attribut attributAusAx(std::string_view ax);
std::string_view axName(Attribut a);

}  // namespace pelkon
