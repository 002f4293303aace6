#include "run/lauf.h"

namespace pelkon {

using namespace std::chrono_literals;

bool Lauf::druecken(const Teil& teil, int32_t pid) {
  Zugang& z = plattform_.zugang;
  Uhr& uhr = plattform_.uhr;
  if (teil.rolle == "Zeile" && z.setze(teil.el, "AXSelected", Wert{true}) == status::ok) {
    uhr.schlafe(250ms);
    return true;
  }
  if (teil.rolle.find("eld") != std::string::npos && z.setze(teil.el, "AXFocused", Wert{true}) == status::ok)
    return true;
  const int s = z.fuehreAus(teil.el, "AXPress");
  uhr.schlafe(300ms);
  if (s == status::ok || s == status::kannNichtFertig) return true;

  // Clicking is the last resort.
  return klicke(teil.rahmen, pid);
}

bool Lauf::imProgramm(Punkt punkt, int32_t pid) {
  Zugang& z = plattform_.zugang;
  const Element darunter = z.elementBei(punkt);
  int32_t dessen = 0;
  return darunter && z.pidVon(darunter, dessen) == status::ok && dessen == pid;
}

// Only where the click lands in the target program itself: never in another program's window over it.
bool Lauf::klicke(const Rechteck& rahmen, int32_t pid) {
  Uhr& uhr = plattform_.uhr;
  const Punkt mitte{rahmen.x + rahmen.breite / 2, rahmen.y + rahmen.hoehe / 2};
  if (!imProgramm(mitte, pid)) return false;
  Ereignisse& e = plattform_.ereignisse;
  const auto vorher = e.zeiger();
  e.maus(mitte, true);
  uhr.schlafe(30ms);
  e.maus(mitte, false);
  uhr.schlafe(30ms);
  if (vorher) e.bewegeZeiger(*vorher);
  uhr.schlafe(250ms);
  return true;
}

}  // namespace pelkon
