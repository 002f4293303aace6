#include <unicode/utf8.h>

#include <string_view>
#include <vector>

#include "input/tastatur.h"
#include "rules/text.h"
#include "run/bote.h"
#include "run/element.h"
#include "run/lauf.h"
#include "platform/attribut.h"
#include "screen/fokus.h"

namespace pelkon {

namespace {

using namespace std::chrono_literals;

// A piece of the text: typed as characters, or put in at the caret through the field itself.
struct Stueck {
  std::string text;
  bool einfuegen = false;
};

// Every way of writing a line break: LF, CR, vertical tab, form feed, NEL, line and paragraph separator.
bool istUmbruch(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }
bool istSteuerzeichen(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Text is typed as text: no character of it may become a key that leaves the field (Return pressing the
// default button, Tab moving to the next field, Esc closing the window). A multi-line field takes line
// breaks (however written, CR LF as one) and tabs as characters at the caret; a single-line one leaves them
// out. Other control characters are dropped everywhere.
std::vector<Stueck> zerlege(std::string_view text, bool mehrzeilig) {
  std::vector<Stueck> r;
  auto dazu = [&r](std::string_view t, bool einfuegen) {
    if (t.empty()) return;
    if (r.empty() || r.back().einfuegen != einfuegen) r.push_back({std::string(), einfuegen});
    r.back().text += t;
  };
  const auto* b = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < n;) {
    const int32_t von = i;
    UChar32 c;
    U8_NEXT(b, i, n, c);
    if (c < 0) {
      dazu("\uFFFD", false);
    } else if (istUmbruch(static_cast<char32_t>(c))) {
      if (c == '\r' && i < n && b[i] == '\n') ++i;
      if (mehrzeilig) dazu("\n", true);
    } else if (c == '\t') {
      if (mehrzeilig) dazu("\t", true);
    } else if (!istSteuerzeichen(static_cast<char32_t>(c))) {
      dazu(text.substr(static_cast<size_t>(von), static_cast<size_t>(i - von)), false);
    }
  }
  return r;
}

// Whether the element holds the keyboard focus now, read from the program.
bool hatFokus(Zugang& z, const Element& el) {
  const auto w = attr(z, el, Attribut::fokussiert);
  return w && std::holds_alternative<bool>(*w) && std::get<bool>(*w);
}

// Puts the caret where typing goes: a number field's value all chosen, so typing replaces it; the end of a
// chosen field's text, so typing adds to it.
void setzeMarke(Plattform& p, const Element& ziel, const std::string& vorher, bool zahl, bool gewaehlt,
                const Torwache& waechter, int32_t pid) {
  Zugang& z = p.zugang;
  const auto laenge = text::utf16Laenge(vorher);
  if (zahl && !vorher.empty()) {
    const Bereich alles{0, laenge};
    z.setze(ziel, Attribut::auswahlBereich, Wert{alles});
    const auto markiert = attr(z, ziel, Attribut::auswahlBereich);
    if (!markiert || !std::holds_alternative<Bereich>(*markiert) || std::get<Bereich>(*markiert) != alles)
      druecke(p, "ctrl+a", pid, waechter);
  } else if (gewaehlt && !vorher.empty()) {
    z.setze(ziel, Attribut::auswahlBereich, Wert{Bereich{laenge, 0}});
  }
}

// Types the pieces in order; false once one did not go in. Refused keys (the window lost the keyboard) may
// leave part of the text behind.
bool tippeStuecke(Plattform& p, const Element& ziel, const std::vector<Stueck>& stuecke, const Torwache& waechter,
                  int32_t pid) {
  for (size_t i = 0; i < stuecke.size(); ++i) {
    if (!stuecke[i].einfuegen) {
      if (!schreibe(p, stuecke[i].text, pid, waechter)) return false;
      continue;
    }
    // The keys before must have reached the field, or the break would land in front of them.
    if (i > 0) p.uhr.schlafe(100ms);
    if (!waechter(Tastendruck{0, 0, true}) ||
        p.zugang.setze(ziel, Attribut::ausgewaehlterText, Wert{stuecke[i].text}) != status::ok)
      return false;
  }
  return true;
}

}  // namespace

// Focuses the chosen field; where focusing through the interface does not take, a click into it does what a
// user does. True only once the program reports the field focused: keys sent before would land elsewhere.
bool Lauf::fasse(const Teil& teil, int32_t pid, bool& geklickt) {
  Zugang& z = plattform_.zugang;
  geklickt = false;
  if (hatFokus(z, teil.el)) return true;
  z.setze(teil.el, Attribut::fokussiert, Wert{true});
  plattform_.uhr.schlafe(120ms);
  if (hatFokus(z, teil.el)) return true;
  geklickt = klicke(teil.rahmen, pid);
  return geklickt && hatFokus(z, teil.el);
}

Ergebnis Lauf::tippen(const Aktion& aktion, const Bild& bild) {
  const Gewaehlt g = waehle(aktion, bild);
  if (g.fehlt) return *g.fehlt;
  if (g.teil) zeige(g.teil->rahmen, std::nullopt);
  if (aktion.text.empty()) return Ergebnis::gescheitert("Zum Tippen fehlte der Text");
  if (g.teil && !angaben(g.teil->rolle).feld)
    return Ergebnis::gescheitert("„" + g.label + "“ ist ein " + std::string(g.teil->label()) +
                                 " und kein Textfeld. Zum Auslösen „klick“ nehmen");
  melde("Schreibt „" + kuerze(aktion.text, 40) + "“");
  return schreibeIn(aktion, g.teil, bild, g.label);
}

Ergebnis Lauf::schreibeIn(const Aktion& aktion, const Teil* teil, const Bild& bild, const std::string& name) {
  Zugang& z = plattform_.zugang;
  const Element anwendung = z.anwendung(bild.pid);

  Element ziel;
  bool gefasst = true;  // the target holds the keyboard focus: keys reach it
  bool geklickt = false;
  if (teil) {
    ziel = teil->el;
    gefasst = fasse(*teil, bild.pid, geklickt);
  } else if (const auto fokus = attrElement(z, anwendung, Attribut::fokusElement); fokus && *fokus) {
    ziel = *fokus;
  } else {
    return Ergebnis::gescheitert("Kein Feld aktiv");
  }
  // The keys go to whatever holds the focus: when focusing the chosen field failed, that may be a password field.
  const bool geheim =
      istPasswortfeld(z, ziel) ||
      (teil && istPasswortfeld(z, attrElement(z, anwendung, Attribut::fokusElement).value_or(nullptr)));
  if (geheim) return Ergebnis::gescheitert("Passwortfelder füllt Pelkon nie aus");
  // Nor does anything go into a terminal, wherever it is embedded; every key is checked again as it goes down.
  std::string grund;
  const Torwache waechter = wache(bild, grund);
  if (imTerminal(z, ziel) || !waechter(Tastendruck{0, 0, true}))
    return Ergebnis::gescheitert(grund.empty() ? terminalGesperrt(bild.app) : grund);

  const Rolle rolle = attrRolle(z, ziel).rolle;
  const bool schreibbar = angaben(rolle).schreibbar;
  const auto stuecke = zerlege(aktion.text, rolle == Rolle::textbereich);
  if (stuecke.empty()) return Ergebnis::gescheitert("Zum Tippen fehlte der Text");
  std::string geschrieben;
  for (const auto& st : stuecke) geschrieben += st.text;
  // A number field holds one value: typing replaces it instead of appending digits to it.
  const bool zahl = attrUnterrolle(z, ziel) == Unterrolle::zahlfeld;
  const std::string nadel = text::trimme(geschrieben, text::istLeerzeichen);
  auto haelt = [&](const std::string& wert) {
    return zahl ? text::trimme(wert, text::istLeerzeichen) == nadel : text::enthaelt(wert, nadel);
  };
  const std::string vorher = attrText(z, ziel, Attribut::wert).value_or("");
  const std::string neu = zahl ? geschrieben : vorher + geschrieben;

  bool angekommen = false, bestaetigt = true;
  std::string nachher;
  // The value set directly, and read back once the field has settled.
  const auto direkt = [&] {
    if (z.setze(ziel, Attribut::wert, Wert{neu}) != status::ok) return false;
    ruhe(150ms, 100ms);
    nachher = attrText(z, ziel, Attribut::wert).value_or("");
    return haelt(nachher);
  };
  if (!gefasst) {
    // Keys would land in whatever holds the focus instead: the field takes its text directly, or nothing.
    angekommen = schreibbar && direkt();
    if (!angekommen) return Ergebnis::gescheitert("Text ließ sich nicht in „" + name + "“ schreiben");
  } else {
    setzeMarke(plattform_, ziel, vorher, zahl, teil != nullptr, waechter, bild.pid);
    // Where keys were refused, only a direct value counts.
    const bool getippt = tippeStuecke(plattform_, ziel, stuecke, waechter, bild.pid);
    // The focus moved into a terminal or a password field while typing: what is left stays untyped.
    if (!grund.empty()) return Ergebnis::gescheitert(grund);
    // Search fields answer typing after a delay of their own (GTK's waits 150 ms): typed text counts
    // as done only after a longer quiet.
    ruhe(250ms, 200ms);

    nachher = attrText(z, ziel, Attribut::wert).value_or("");
    if (getippt && (zahl ? haelt(nachher) : haelt(nachher) || nachher != vorher)) {
      angekommen = true;
    } else if (schreibbar) {
      // Some fields ignore synthetic keys but take their value directly.
      angekommen = direkt();
    } else if (getippt && !bild.teile.empty()) {
      angekommen = true;
      bestaetigt = false;
    }
  }
  // A number that ended up beside the old one is no typed number: the model reads what the field holds.
  if (!angekommen && zahl && !nachher.empty() && nachher != vorher)
    return Ergebnis::gescheitert("„" + name + "“ zeigt „" + kuerze(nachher, 80) + "“ statt „" + kuerze(nadel, 80) + "“");
  if (!angekommen) return Ergebnis::gescheitert("Text ließ sich nicht in „" + name + "“ schreiben");

  bool eingabe = false;
  if (aktion.enter) {
    if (istBote(bild)) {
      const auto feld = Bild::nochmal(plattform_, ziel);
      if (!bestaetige("In " + bild.app + " abschicken?\n„" + kuerze(aktion.text, 160) + "“")) return Ergebnis::abgelehnt();
      // Return goes to the field the user confirmed, as it was then.
      if (feld) {
        if (auto anders = nachJa(*feld, name); !anders.empty()) return Ergebnis::gescheitert(anders);
      }
    }
    // Return goes only to the field itself, never to an element that kept the focus. A toolkit that reports
    // no focus anywhere (GTK 4) gets it after the click into the field.
    const auto fokus = attrElement(z, anwendung, Attribut::fokusElement);
    const bool frei = gefasst || hatFokus(z, ziel) || (geklickt && !(fokus && *fokus));
    eingabe = frei && druecke(plattform_, "return", bild.pid, waechter);
    if (!grund.empty()) return Ergebnis::gescheitert(grund);
    ruhe(500ms, 200ms);
  }

  std::string text = "„" + kuerze(aktion.text, 80) + "“ in „" + name + "“ geschrieben";
  // A Return the window never got must not read as sent.
  if (aktion.enter && !eingabe) return Ergebnis::gescheitert(text + ", Eingabe ging nicht");
  if (eingabe) text += " und Eingabe gedrückt";
  if (!bestaetigt) text += ", Wirkung an der Anzeige prüfen";
  return eingabe || !bestaetigt ? Ergebnis::veraendert(text) : Ergebnis::erledigt(text);
}

}  // namespace pelkon
