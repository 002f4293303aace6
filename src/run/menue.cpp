/*
 * Runs a menu command named by its path. The path is looked up among the commands listed with the
 * window; a sensitive or terminal-related one needs the user's yes and is then read again before
 * it is pressed. Whatever fails on the way comes back as a step text.
 */
#include "rules/heikel.h"
#include "rules/text.h"
#include "run/lauf.h"
#include "platform/attribut.h"

namespace pelkon {

namespace {

using namespace std::chrono_literals;

bool endetMit(const std::string& s, const std::string& ende) {
  return s.size() >= ende.size() && s.compare(s.size() - ende.size(), ende.size(), ende) == 0;
}

// The command of the path as listed, else the one whose path ends in it.
const Befehl* befehlVon(const Bild& bild, const std::string& pfad) {
  // Lower case and NFC on both sides, so a composed and a decomposed "ö" compare equal.
  const std::string gesucht = text::nfc(text::klein(pfad));
  for (const auto& b : bild.menue)
    if (text::nfc(text::klein(b.pfad)) == gesucht) return &b;
  // The "> " makes the match start at a whole menu level: "sichern" finds "Ablage > Sichern" but
  // not "Ablage > Alles sichern". Of several matches the first listed wins.
  for (const auto& b : bild.menue)
    if (endetMit(text::nfc(text::klein(b.pfad)), "> " + gesucht)) return &b;
  return nullptr;
}

}  // namespace

Ergebnis Lauf::menue(const std::string& pfad, const Bild& bild) {
  const Befehl* befehl = befehlVon(bild, pfad);
  if (!befehl) return Ergebnis::gescheitert("Menübefehl „" + pfad + "“ gibt es nicht");
  if (istHeikel(befehl->pfad) || nenntTerminal(befehl->pfad)) {
    if (!bestaetige("„" + befehl->pfad + "“ in " + bild.app + " ausführen?")) return Ergebnis::abgelehnt();
    // The command still carries the title the question named.
    const auto titel = attrText(plattform_.zugang, befehl->el, Attribut::titel);
    const auto letzter = befehl->pfad.rfind(" > ");
    // For "Ablage > Sichern" letzter is 6, so the title starts at 9; a path without a separator is
    // itself the title.
    const std::string erwartet = letzter == std::string::npos ? befehl->pfad : befehl->pfad.substr(letzter + 3);
    if (!titel)
      return Ergebnis::gescheitert("Menübefehl „" + befehl->pfad + "“ ist seit der Frage verschwunden, nichts ausgeführt");
    if (einzeilig(*titel) != erwartet)
      return Ergebnis::gescheitert("Menübefehl „" + befehl->pfad +
                                   "“ hat sich seit der Frage verändert, nichts ausgeführt");
  }
  melde("Wählt " + befehl->pfad);
  const int s = plattform_.zugang.fuehreAus(befehl->el, Handlung::druecken);
  ruhe(350ms);
  // kannNichtFertig counts as carried out too, so only other codes fail the step.
  if (s != status::ok && s != status::kannNichtFertig)
    return Ergebnis::gescheitert("Menübefehl „" + befehl->pfad + "“ ließ sich nicht ausführen");
  return Ergebnis::veraendert("Menübefehl „" + befehl->pfad + "“ ausgeführt");
}

}  // namespace pelkon
