#include <algorithm>

#include "input/tastatur.h"
#include "input/tasten.h"
#include "rules/adresse.h"
#include "rules/gesperrt.h"
#include "rules/heikel.h"
#include "rules/text.h"
#include "run/bote.h"
#include "run/lauf.h"
#include "screen/attr.h"
#include "screen/fokus.h"

namespace pelkon {

namespace {

using namespace std::chrono_literals;

std::string ohneApp(std::string name) {
  for (auto i = name.find(".app"); i != std::string::npos; i = name.find(".app", i)) name.erase(i, 4);
  return name;
}

std::string letzterTeil(std::string ort) {
  while (ort.size() > 1 && ort.back() == '/') ort.pop_back();
  const auto i = ort.rfind('/');
  return i == std::string::npos ? ort : ort.substr(i + 1);
}

std::string gesperrtText(const std::string& name) { return name + " ist gesperrt und wird nicht gesteuert"; }

// Notches of the wheel for one scroll: about a page of a list or a document.
constexpr int radSchritte = 5;

bool mitteIn(const Rechteck& r, const Rechteck& f) {
  const double x = r.x + r.breite / 2, y = r.y + r.hoehe / 2;
  return x >= f.x && x < f.x + f.breite && y >= f.y && y < f.y + f.hoehe;
}

// The scrolling part of the window under the named element, else the one holding most of what is listed
// (the larger on a tie); none when nothing scrolls. A list that scrolls its rows without a scroll area
// around it (a file manager's) counts where its rows are.
std::optional<Rechteck> rollflaeche(const Bild& bild, const Teil* teil) {
  std::vector<Rechteck> flaechen = bild.rollbar;
  std::optional<Rechteck> zeilen;
  for (const auto& t : bild.teile) {
    if (t.rolle != Rolle::zeile || std::any_of(bild.rollbar.begin(), bild.rollbar.end(),
                                          [&](const Rechteck& f) { return mitteIn(t.rahmen, f); }))
      continue;
    if (!zeilen) {
      zeilen = t.rahmen;
      continue;
    }
    const double x = std::min(zeilen->x, t.rahmen.x), y = std::min(zeilen->y, t.rahmen.y);
    zeilen = Rechteck{x, y, std::max(zeilen->x + zeilen->breite, t.rahmen.x + t.rahmen.breite) - x,
                      std::max(zeilen->y + zeilen->hoehe, t.rahmen.y + t.rahmen.hoehe) - y};
  }
  if (zeilen) flaechen.push_back(*zeilen);
  auto flaeche = [](const Rechteck& a) { return a.breite * a.hoehe; };
  std::optional<Rechteck> r;
  if (teil) {
    for (const auto& f : flaechen)
      if (mitteIn(teil->rahmen, f) && (!r || flaeche(f) < flaeche(*r))) r = f;
    if (r) return r;
  }
  size_t meiste = 0;
  for (const auto& f : flaechen) {
    const auto n = static_cast<size_t>(
        std::count_if(bild.teile.begin(), bild.teile.end(), [&](const Teil& t) { return mitteIn(t.rahmen, f); }));
    if (!r || n > meiste || (n == meiste && flaeche(f) > flaeche(*r))) {
      r = f;
      meiste = n;
    }
  }
  return r;
}

bool endetMit(const std::string& s, const std::string& ende) {
  return s.size() >= ende.size() && s.compare(s.size() - ende.size(), ende.size(), ende) == 0;
}

}  // namespace

Ergebnis Lauf::tue(const Aktion& aktion, const Bild* bild) {
  const std::string& typ = aktion.typ;
  const std::string& text = aktion.text;
  if (typ != "oeffnen" && typ != "adresse" && (!bild || bild->istGesperrt()))
    return {false, gesperrtText(bild ? bild->app : ""), false};

  if (typ == "oeffnen") {
    const auto ort = katalog_.finde(text);
    if (!ort) return {false, "Programm „" + text + "“ nicht gefunden", false};
    const std::string name = ohneApp(plattform_.arbeitsplatz.anzeigeName(*ort));
    // A program that runs in a terminal would open one: refused like the terminal itself.
    const Eintrag* eintrag = katalog_.eintrag(*ort);
    if (istGesperrt(name) || istGesperrt(letzterTeil(*ort)) || (eintrag && eintrag->imTerminal))
      return {false, gesperrtText(name), false};
    melde("Öffnet " + name);
    Ergebnis e = oeffne(*ort, std::nullopt, name);
    e.bildschirmNeu = false;
    return e;
  }

  if (typ == "adresse") {
    auto url = parseAdresse(text);
    if (!url) url = parseAdresse(fragmentKodiert(text));
    if (!url || (url->schema != "https" && url->schema != "http") || url->host.empty() || !url->benutzer.empty())
      return {false, "Adresse ungültig: " + text, false};
    if (adresseVerraet(*url, ziel)) {
      std::string frage = "Diese Adresse öffnen?\n" + kuerze(url->absolut, 160);
      // An internationalised name can look like another: the question shows it as read and as it goes out.
      if (url->hostGezeigt != url->hostAscii)
        frage += "\nRechner „" + kuerze(url->hostGezeigt, 80) + "“ (in ASCII: " + kuerze(url->hostAscii, 120) + ")";
      if (!bestaetige(frage)) return {false, abgelehnt, false};
    }
    melde("Öffnet " + url->host);
    const auto browser = plattform_.arbeitsplatz.browserFuer(url->absolut);
    if (!browser) return {false, "Kein Browser gefunden", false};
    Ergebnis e = oeffne(*browser, url->absolut, url->host);
    e.bildschirmNeu = false;
    return e;
  }

  if (typ == "klick" || typ == "tippen" || typ == "zeigen") {
    const auto anzahl = static_cast<int64_t>(bild->teile.size());
    const Teil* teil = aktion.id >= 1 && aktion.id <= anzahl ? &bild->teile[aktion.id - 1] : nullptr;
    const bool noetig =
        typ != "tippen" || (aktion.id >= 1 && aktion.id <= 260 && !text.empty() && !bild->teile.empty());
    if (noetig && !teil) return {false, "Element " + std::to_string(aktion.id) + " gibt es nicht", true};
    const std::string label = !teil ? "aktives Feld" : teil->name.empty() ? std::string(teil->label()) : teil->name;

    if (typ == "zeigen") {
      zeige(teil->rahmen, text);
      return {true, "„" + label + "“ gezeigt", false};
    }
    if (teil) zeige(teil->rahmen, std::nullopt);

    if (typ == "klick") {
      // Judged on the whole name; the question shows the whole name too where the short one hides why.
      const std::string ganz = teil->ganzerName.empty() ? label : teil->ganzerName;
      if (istHeikel(ganz + " " + teil->wert) || nenntTerminal(ganz)) {
        std::string gezeigt = kuerze(label, 60);
        if (!istHeikel(gezeigt + " " + teil->wert) && !nenntTerminal(gezeigt)) gezeigt = kuerze(ganz, 300);
        if (!bestaetige("„" + gezeigt + "“ in " + bild->app + " auslösen?")) return {false, abgelehnt, false};
        // The yes was for this element as the question named it, not for whatever stands there now.
        if (auto anders = nachJa(*teil, label); !anders.empty()) return {false, anders, true};
      }
      melde("Klickt „" + kuerze(label, 40) + "“");
      // A failed press must not read as done: the model and the user rely on this text.
      if (!druecken(*teil, bild->pid)) return {false, "„" + label + "“ ließ sich nicht auslösen", true};
      return {true, "„" + label + "“ geklickt", true};
    }

    if (text.empty()) return {false, "Zum Tippen fehlte der Text", false};
    if (teil && !angaben(teil->rolle).feld)
      return {false, "„" + label + "“ ist ein " + std::string(teil->label()) + " und kein Textfeld. Zum Auslösen „klick“ nehmen",
              false};
    melde("Schreibt „" + kuerze(text, 40) + "“");
    return tippen(aktion, teil, *bild, label);
  }

  if (typ == "menue") {
    const std::string gesucht = text::nfc(text::klein(text));
    const Befehl* befehl = nullptr;
    for (const auto& b : bild->menue)
      if (!befehl && text::nfc(text::klein(b.pfad)) == gesucht) befehl = &b;
    for (const auto& b : bild->menue)
      if (!befehl && endetMit(text::nfc(text::klein(b.pfad)), "> " + gesucht)) befehl = &b;
    if (!befehl) return {false, "Menübefehl „" + text + "“ gibt es nicht", false};
    if (istHeikel(befehl->pfad) || nenntTerminal(befehl->pfad)) {
      if (!bestaetige("„" + befehl->pfad + "“ in " + bild->app + " ausführen?")) return {false, abgelehnt, false};
      // The command still carries the title the question named.
      const auto titel = attrText(plattform_.zugang, befehl->el, "AXTitle");
      const auto letzter = befehl->pfad.rfind(" > ");
      const std::string erwartet = letzter == std::string::npos ? befehl->pfad : befehl->pfad.substr(letzter + 3);
      if (!titel) return {false, "Menübefehl „" + befehl->pfad + "“ ist seit der Frage verschwunden, nichts ausgeführt", true};
      if (einzeilig(*titel) != erwartet)
        return {false, "Menübefehl „" + befehl->pfad + "“ hat sich seit der Frage verändert, nichts ausgeführt", true};
    }
    melde("Wählt " + befehl->pfad);
    const int s = plattform_.zugang.fuehreAus(befehl->el, "AXPress");
    ruhe(350ms);
    if (s != status::ok && s != status::kannNichtFertig)
      return {false, "Menübefehl „" + befehl->pfad + "“ ließ sich nicht ausführen", true};
    return {true, "Menübefehl „" + befehl->pfad + "“ ausgeführt", true};
  }

  if (typ == "taste") {
    // Judged by the keys it presses, so no spelling slips past a rule.
    Ereignisse& e = plattform_.ereignisse;
    const auto druck = erkenne(e, text);
    // Judged before any question, and again right before the key goes down: the focus may move meanwhile.
    std::string grund;
    const Torwache waechter = wache(*bild, grund);
    if (druck && !waechter(*druck)) return {false, grund, false};
    Zugang& z = plattform_.zugang;
    const auto fokus = [&] { return Bild::nochmal(plattform_, fokusVon(z, bild->pid).el); };
    const bool entfernt = druck && druck->code == tasten().at("delete");
    Element fokusEl;
    if (entfernt) fokusEl = attrElement(z, z.anwendung(bild->pid), "AXFocusedUIElement").value_or(nullptr);
    // Delete, with or without Shift, removes the chosen file, mail or photo as the program's trash or delete
    // command does (Shift for good); only in a text field does it delete a character.
    const bool entferntAuswahl = entfernt && !(fokusEl && angaben(attrRolle(z, fokusEl).rolle).schreibbar);
    const bool fragen =
        istHeikleTaste(e, text) || entferntAuswahl || (druck && druck->code == 36 && istBote(*bild));
    const bool einfuegen = druck && fuegtEin(e, *druck);
    // Where the keys would go, as the question finds it.
    const std::optional<Teil> vorher = fragen || einfuegen ? fokus() : std::nullopt;
    bool gefragt = false;
    if (fragen) {
      if (!bestaetige(text + " in " + bild->app + " drücken?")) return {false, abgelehnt, false};
      gefragt = true;
    }
    // What the user copied is theirs: it reaches the program, and with the next listing the model, only on a yes.
    if (einfuegen) {
      const std::string wohin = !vorher ? "aktives Feld" : !vorher->name.empty() ? vorher->name : std::string(vorher->label());
      if (!bestaetige("Zwischenablage in „" + kuerze(wohin, 60) + "“ einfügen?")) return {false, abgelehnt, false};
      gefragt = true;
    }
    // The keys go where the focus is: after a yes it must still be where it was when the question was asked.
    if (gefragt && vorher) {
      const std::string name = vorher->name.empty() ? std::string(vorher->label()) : vorher->name;
      if (auto anders = nachJa(*vorher, name); !anders.empty()) return {false, anders, true};
      const auto jetzt = fokus();
      if (!jetzt || !gleich(*vorher, *jetzt) || jetzt->rahmen != vorher->rahmen)
        return {false, "Die Eingabe ist seit der Frage in ein anderes Element gewechselt, nichts gedrückt", true};
    }
    melde("Drückt " + tastenname(text));
    const bool ok = druecke(plattform_, text, bild->pid, waechter);
    if (!ok && !grund.empty()) return {false, grund, true};
    ruhe(300ms);
    if (ok) return {true, "Taste " + text + " gedrückt", true};
    // A known key the window refused (it lost the keyboard) is no unknown key.
    if (erkenne(plattform_.ereignisse, text)) return {false, "Taste " + text + " ließ sich nicht drücken", true};
    return {false, "Taste " + text + " unbekannt", true};
  }

  if (typ == "scrollen") {
    melde("Scrollt");
    const bool hoch = text::klein(text).find("ob") != std::string::npos;
    const std::string richtung = hoch ? "oben" : "unten";
    // The wheel moves the view the user sees and chooses nothing in it; the page keys would move the
    // selection of whatever list holds the focus. They remain for windows with nothing that scrolls.
    const auto anzahl = static_cast<int64_t>(bild->teile.size());
    const Teil* teil = aktion.id >= 1 && aktion.id <= anzahl ? &bild->teile[aktion.id - 1] : nullptr;
    if (const auto flaeche = rollflaeche(*bild, teil)) {
      const Punkt mitte{flaeche->x + flaeche->breite / 2, flaeche->y + flaeche->hoehe / 2};
      Ereignisse& e = plattform_.ereignisse;
      // Only where the wheel turns in the program itself, not in another window over it.
      if (imProgramm(mitte, bild->pid)) {
        const auto vorher = e.zeiger();
        const bool gedreht = e.rad(mitte, hoch ? -radSchritte : radSchritte);
        if (vorher) e.bewegeZeiger(*vorher);
        plattform_.uhr.schlafe(150ms);
        if (gedreht) return {true, "nach " + richtung + " gescrollt", true};
      }
    }
    std::string grund;
    if (!druecke(plattform_, hoch ? "pageup" : "pagedown", bild->pid, wache(*bild, grund)))
      return {false, grund.empty() ? "Nach " + richtung + " scrollen ging nicht" : grund, true};
    return {true, "nach " + richtung + " gescrollt", true};
  }

  return {false, "Unbekannte Aktion " + typ, false};
}

}  // namespace pelkon
