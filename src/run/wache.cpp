/*
 * Guards the gap between a decision and the act: keys are checked against the current focus, and a
 * confirmed element against its current state.
 */
#include "run/lauf.h"
#include "screen/fokus.h"

namespace pelkon {

std::string terminalGesperrt(const std::string& app) {
  return "Das Terminal in " + app + " ist gesperrt und wird nicht gesteuert";
}

Torwache Lauf::wache(const Bild& bild, std::string& grund) {
  // The guard holds bild and grund by reference, so both must outlive it. A refusal fills grund
  // and nothing here clears it.
  return [this, &bild, &grund](const Tastendruck& taste) {
    const Fokus f = fokusVon(plattform_.zugang, bild.pid, bild.terminale);
    if (f.terminal) grund = terminalGesperrt(bild.app);
    else if (f.passwort && !bewegtNur(taste)) grund = "Passwortfelder füllt Pelkon nie aus";
    else return true;
    return false;
  };
}

std::string Lauf::nachJa(const Teil& bestaetigt, const std::string& label) {
  const auto jetzt = Bild::nochmal(plattform_, bestaetigt.el);
  if (!jetzt) return "„" + label + "“ ist seit der Frage verschwunden, nichts ausgelöst";
  // The frame counts too: a moved element is refused.
  if (!gleich(bestaetigt, *jetzt) || jetzt->rahmen != bestaetigt.rahmen)
    return "„" + label + "“ hat sich seit der Frage verändert, nichts ausgelöst";
  return {};
}

}  // namespace pelkon
