#include "run/lauf.h"
#include "platform/attribut.h"

namespace pelkon {

using namespace std::chrono_literals;

void Lauf::ruhe(std::chrono::milliseconds hoechstens, std::chrono::milliseconds stille) {
  if (!beobachtung_) plattform_.uhr.schlafe(hoechstens);
  else beobachtung_->warteRuhig(hoechstens, stille);
}

namespace {

bool dasselbe(const Teil& a, const Teil& b) { return gleich(a, b) && a.rahmen == b.rahmen; }

// The click at the point reaches the element meant: it is still there as it was listed, and the point holds
// it or something inside it (a button's label). Some toolkits' hit tests answer with a nameless container or
// the element behind a pop-up instead; those pass too. A named element other than the one meant (a new one
// put in its place, one laid over it) never does.
bool liegtDort(Plattform& p, const Element& darunter, const Teil& teil) {
  const auto selbst = Bild::nochmal(p, teil.el);
  if (!selbst || !dasselbe(teil, *selbst)) return false;
  const auto dort = Bild::nochmal(p, darunter);
  if (!dort) return false;
  if (dort->ganzerName.empty()) return true;
  Element jetzt = darunter;
  for (int ebene = 0; jetzt && ebene < 4; ++ebene) {
    const auto innen = ebene == 0 ? dort : Bild::nochmal(p, jetzt);
    if (!innen) break;
    if (dasselbe(teil, *innen)) return true;
    jetzt = attrElement(p.zugang, jetzt, Attribut::eltern).value_or(nullptr);
  }
  return false;
}

}  // namespace

bool Lauf::druecken(const Teil& teil, int32_t pid) {
  Zugang& z = plattform_.zugang;
  if (teil.rolle == Rolle::zeile && z.setze(teil.el, Attribut::ausgewaehlt, Wert{true}) == status::ok) {
    ruhe(250ms);
    return true;
  }
  if (angaben(teil.rolle).feld && z.setze(teil.el, Attribut::fokussiert, Wert{true}) == status::ok)
    return true;
  // Some toolkits run a menu item's own action inside their answer to it: a command that then waits in a
  // dialog keeps the program from answering anyone, and from taking that dialog's keys, until the dialog
  // closes. A click on the item on screen runs it from the program's own event loop, as for a user, where
  // the pointer can be moved at all (its place is known).
  if (teil.rolle == Rolle::menuepunkt && teil.rahmen.breite > 0 && teil.rahmen.hoehe > 0 &&
      plattform_.ereignisse.zeiger() && klicke(teil.rahmen, pid))
    return true;
  const int s = z.fuehreAus(teil.el, Handlung::druecken);
  ruhe(300ms);
  if (s == status::ok || s == status::kannNichtFertig) return true;

  // Clicking is the last resort, and only on the element itself: a new element put in its place (or one laid
  // over it) is never clicked.
  const Punkt mitte{teil.rahmen.x + teil.rahmen.breite / 2, teil.rahmen.y + teil.rahmen.hoehe / 2};
  const Element darunter = z.elementBei(mitte);
  if (!darunter || !liegtDort(plattform_, darunter, teil)) return false;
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
  ruhe(250ms);
  return true;
}

}  // namespace pelkon
