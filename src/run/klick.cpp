#include "rules/heikel.h"
#include "run/element.h"
#include "run/lauf.h"

namespace pelkon {

const Teil* gelistet(const Bild& bild, int64_t id) {
  const auto anzahl = static_cast<int64_t>(bild.teile.size());
  return id >= 1 && id <= anzahl ? &bild.teile[id - 1] : nullptr;
}

Gewaehlt waehle(const Aktion& aktion, const Bild& bild) {
  Gewaehlt g;
  g.teil = gelistet(bild, aktion.id);
  const Elementbedarf bedarf = aktion.art().element;
  // Without a usable number, text goes to the field with the keyboard.
  const bool noetig = bedarf == Elementbedarf::noetig ||
                      (bedarf == Elementbedarf::wennId && aktion.id >= 1 && aktion.id <= 260 &&
                       !aktion.text.empty() && !bild.teile.empty());
  if (noetig && !g.teil) g.fehlt = Ergebnis::gescheitert("Element " + std::to_string(aktion.id) + " gibt es nicht");
  g.label = !g.teil ? "aktives Feld" : g.teil->name.empty() ? std::string(g.teil->label()) : g.teil->name;
  return g;
}

Ergebnis Lauf::zeigen(const Aktion& aktion, const Bild& bild) {
  const Gewaehlt g = waehle(aktion, bild);
  if (g.fehlt) return *g.fehlt;
  zeige(g.teil->rahmen, aktion.text);
  return Ergebnis::erledigt("„" + g.label + "“ gezeigt");
}

Ergebnis Lauf::klick(const Aktion& aktion, const Bild& bild) {
  const Gewaehlt g = waehle(aktion, bild);
  if (g.fehlt) return *g.fehlt;
  const Teil& teil = *g.teil;
  const std::string& label = g.label;
  zeige(teil.rahmen, std::nullopt);
  // Judged on the whole name; the question shows the whole name too where the short one hides why.
  const std::string ganz = teil.ganzerName.empty() ? label : teil.ganzerName;
  if (istHeikel(ganz + " " + teil.wert) || nenntTerminal(ganz)) {
    std::string gezeigt = kuerze(label, 60);
    if (!istHeikel(gezeigt + " " + teil.wert) && !nenntTerminal(gezeigt)) gezeigt = kuerze(ganz, 300);
    if (!bestaetige("„" + gezeigt + "“ in " + bild.app + " auslösen?")) return Ergebnis::abgelehnt();
    // The yes was for this element as the question named it, not for whatever stands there now.
    if (auto anders = nachJa(teil, label); !anders.empty()) return Ergebnis::gescheitert(anders);
  }
  melde("Klickt „" + kuerze(label, 40) + "“");
  // A failed press must not read as done: the model and the user rely on this text.
  if (!druecken(teil, bild.pid)) return Ergebnis::gescheitert("„" + label + "“ ließ sich nicht auslösen");
  return Ergebnis::veraendert("„" + label + "“ geklickt");
}

}  // namespace pelkon
