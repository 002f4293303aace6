/*
 * Routes one requested action to the method that carries it out, after refusing window actions
 * when there is no snapshot or its program is blocked. Opening a program or an address is handled
 * here: the target is resolved and tested, then announced through melde, then handed to oeffne. An
 * address may also need the user's consent first.
 */
#include "rules/adresse.h"
#include "rules/gesperrt.h"
#include "run/lauf.h"

namespace pelkon {

namespace {

// Searching again from the same index also catches a suffix that moves up after the cut:
// "Foo.app.app" ends as "Foo".
std::string ohneApp(std::string name) {
  for (auto i = name.find(".app"); i != std::string::npos; i = name.find(".app", i)) name.erase(i, 4);
  return name;
}

// Trailing slashes go first, or the result would be empty: "/opt/foo/" gives "foo". A lone "/"
// still gives an empty string.
std::string letzterTeil(std::string ort) {
  while (ort.size() > 1 && ort.back() == '/') ort.pop_back();
  const auto i = ort.rfind('/');
  return i == std::string::npos ? ort : ort.substr(i + 1);
}

std::string gesperrtText(const std::string& name) { return name + " ist gesperrt und wird nicht gesteuert"; }

}  // namespace

Ergebnis Lauf::tue(const Aktion& aktion, const Bild* bild) {
  // The cases below dereference bild unchecked, so an action type that needs the snapshot must not
  // have ohneFenster set.
  if (!aktion.art().ohneFenster && (!bild || bild->istGesperrt()))
    return Ergebnis::gescheitert(gesperrtText(bild ? bild->app : ""));
  switch (aktion.typ) {
    case Aktionstyp::oeffnen: return oeffnen(aktion.text);
    case Aktionstyp::adresse: return adresse(aktion.text);
    case Aktionstyp::klick: return klick(aktion, *bild);
    case Aktionstyp::tippen: return tippen(aktion, *bild);
    case Aktionstyp::zeigen: return zeigen(aktion, *bild);
    case Aktionstyp::menue: return menue(aktion.text, *bild);
    case Aktionstyp::taste: return taste(aktion.text, *bild);
    case Aktionstyp::scrollen: return scrollen(aktion, *bild);
    // The run ends with these before it acts; here they would be as unknown as a made-up type.
    case Aktionstyp::frage:
    case Aktionstyp::fertig:
    case Aktionstyp::unbekannt: break;
  }
  return Ergebnis::gescheitert("Unbekannte Aktion " + std::string(aktion.name()));
}

Ergebnis Lauf::oeffnen(const std::string& programm) {
  const auto ort = katalog_.finde(programm);
  if (!ort) return Ergebnis::gescheitert("Programm „" + programm + "“ nicht gefunden");
  const std::string name = ohneApp(plattform_.arbeitsplatz.anzeigeName(*ort));
  // A program that runs in a terminal would open one: refused like the terminal itself.
  const Eintrag* eintrag = katalog_.eintrag(*ort);
  // Display name and last path part are tested separately, so a harmless display name does not
  // hide a blocked file name.
  if (istGesperrt(name) || istGesperrt(letzterTeil(*ort)) || (eintrag && eintrag->imTerminal))
    return Ergebnis::gescheitert(gesperrtText(name));
  melde("Öffnet " + name);
  return oeffne(*ort, std::nullopt, name);
}

Ergebnis Lauf::adresse(const std::string& text) {
  auto url = parseAdresse(text);
  // Second attempt only when the text does not parse as it stands.
  if (!url) url = parseAdresse(fragmentKodiert(text));
  // Only http and https with a host pass; an address carrying a user name is refused.
  if (!url || (url->schema != "https" && url->schema != "http") || url->host.empty() || !url->benutzer.empty())
    return Ergebnis::gescheitert("Adresse ungültig: " + text);
  if (adresseVerraet(*url, ziel)) {
    std::string frage = "Diese Adresse öffnen?\n" + kuerze(url->absolut, 160);
    // An internationalised name can look like another: the question shows it as read and as it goes out.
    if (url->hostGezeigt != url->hostAscii)
      frage += "\nRechner „" + kuerze(url->hostGezeigt, 80) + "“ (in ASCII: " + kuerze(url->hostAscii, 120) + ")";
    if (!bestaetige(frage)) return Ergebnis::abgelehnt();
  }
  melde("Öffnet " + url->host);
  const auto browser = plattform_.arbeitsplatz.browserFuer(url->absolut);
  if (!browser) return Ergebnis::gescheitert("Kein Browser gefunden");
  return oeffne(*browser, url->absolut, url->host);
}

}  // namespace pelkon
