#include "run/lauf.h"

namespace pelkon {

using namespace std::chrono_literals;

void Lauf::ruhe(std::chrono::milliseconds hoechstens, std::chrono::milliseconds stille) {
  if (!beobachtung_) plattform_.uhr.schlafe(hoechstens);
  else beobachtung_->warteRuhig(hoechstens, stille);
}

bool Lauf::druecken(const Teil& teil, int32_t pid) {
  Zugang& z = plattform_.zugang;
  Uhr& uhr = plattform_.uhr;
  if (teil.rolle == "Zeile" && z.setze(teil.el, "AXSelected", Wert{true}) == status::ok) {
    ruhe(250ms);
    return true;
  }
  if (teil.rolle.find("eld") != std::string::npos && z.setze(teil.el, "AXFocused", Wert{true}) == status::ok)
    return true;
  const int s = z.fuehreAus(teil.el, "AXPress");
  ruhe(300ms);
  if (s == status::ok || s == status::kannNichtFertig) return true;

  // Clicking is the last resort, and only where the click lands in the target program itself.
  const Punkt mitte{teil.rahmen.x + teil.rahmen.breite / 2, teil.rahmen.y + teil.rahmen.hoehe / 2};
  const Element darunter = z.elementBei(mitte);
  int32_t dessen = 0;
  if (!darunter || z.pidVon(darunter, dessen) != status::ok || dessen != pid) return false;
  Ereignisse& e = plattform_.ereignisse;
  const auto vorher = e.zeiger();
  e.maus(mitte, true);
  uhr.schlafe(30ms);
  e.maus(mitte, false);
  uhr.schlafe(30ms);
  if (vorher) e.bewegeZeiger(*vorher);
  ruhe(250ms);
  return true;
}

}  // namespace pelkon
