#include "input/tastatur.h"
#include "input/tasten.h"
#include "rules/heikel.h"
#include "run/bote.h"
#include "run/lauf.h"
#include "platform/attribut.h"
#include "screen/fokus.h"

namespace pelkon {

using namespace std::chrono_literals;

Ergebnis Lauf::taste(const std::string& text, const Bild& bild) {
  // Judged by the keys it presses, so no spelling slips past a rule.
  Ereignisse& e = plattform_.ereignisse;
  const auto druck = erkenne(e, text);
  // Judged before any question, and again right before the key goes down: the focus may move meanwhile.
  std::string grund;
  const Torwache waechter = wache(bild, grund);
  if (druck && !waechter(*druck)) return Ergebnis::gescheitert(grund);
  Zugang& z = plattform_.zugang;
  const auto fokus = [&] { return Bild::nochmal(plattform_, fokusVon(z, bild.pid).el); };
  const bool entfernt = druck && druck->code == tasten().at("delete");
  Element fokusEl;
  if (entfernt) fokusEl = attrElement(z, z.anwendung(bild.pid), Attribut::fokusElement).value_or(nullptr);
  // Delete, with or without Shift, removes the chosen file, mail or photo as the program's trash or delete
  // command does (Shift for good); only in a text field does it delete a character.
  const bool entferntAuswahl = entfernt && !(fokusEl && angaben(attrRolle(z, fokusEl).rolle).schreibbar);
  const bool fragen = istHeikleTaste(e, text) || entferntAuswahl || (druck && druck->code == 36 && istBote(bild));
  const bool einfuegen = druck && fuegtEin(e, *druck);
  // Where the keys would go, as the question finds it.
  const std::optional<Teil> vorher = fragen || einfuegen ? fokus() : std::nullopt;
  bool gefragt = false;
  if (fragen) {
    if (!bestaetige(text + " in " + bild.app + " drücken?")) return Ergebnis::abgelehnt();
    gefragt = true;
  }
  // What the user copied is theirs: it reaches the program, and with the next listing the model, only on a yes.
  if (einfuegen) {
    const std::string wohin = !vorher ? "aktives Feld" : !vorher->name.empty() ? vorher->name : std::string(vorher->label());
    if (!bestaetige("Zwischenablage in „" + kuerze(wohin, 60) + "“ einfügen?")) return Ergebnis::abgelehnt();
    gefragt = true;
  }
  // The keys go where the focus is: after a yes it must still be where it was when the question was asked.
  if (gefragt && vorher) {
    const std::string name = vorher->name.empty() ? std::string(vorher->label()) : vorher->name;
    if (auto anders = nachJa(*vorher, name); !anders.empty()) return Ergebnis::gescheitert(anders);
    const auto jetzt = fokus();
    if (!jetzt || !gleich(*vorher, *jetzt) || jetzt->rahmen != vorher->rahmen)
      return Ergebnis::gescheitert("Die Eingabe ist seit der Frage in ein anderes Element gewechselt, nichts gedrückt");
  }
  melde("Drückt " + tastenname(text));
  const bool ok = druecke(plattform_, text, bild.pid, waechter);
  if (!ok && !grund.empty()) return Ergebnis::gescheitert(grund);
  ruhe(300ms);
  if (ok) return Ergebnis::veraendert("Taste " + text + " gedrückt");
  // A known key the window refused (it lost the keyboard) is no unknown key.
  if (erkenne(plattform_.ereignisse, text)) return Ergebnis::gescheitert("Taste " + text + " ließ sich nicht drücken");
  return Ergebnis::gescheitert("Taste " + text + " unbekannt");
}

}  // namespace pelkon
