#include <unicode/utf8.h>

#include <string_view>
#include <vector>

#include "input/tastatur.h"
#include "rules/text.h"
#include "run/bote.h"
#include "run/lauf.h"
#include "screen/attr.h"
#include "screen/fokus.h"

namespace pelkon {

namespace {

using namespace std::chrono_literals;

bool istTextRolle(const std::optional<std::string>& rolle) {
  return rolle == "AXTextField" || rolle == "AXTextArea" || rolle == "AXComboBox" || rolle == "AXSearchField";
}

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

}  // namespace

Ergebnis Lauf::tippen(const Aktion& aktion, const Teil* teil, const Bild& bild, const std::string& name) {
  Zugang& z = plattform_.zugang;
  Uhr& uhr = plattform_.uhr;
  const Element anwendung = z.anwendung(bild.pid);

  Element ziel;
  if (teil) {
    z.setze(teil->el, "AXFocused", Wert{true});
    uhr.schlafe(120ms);
    ziel = teil->el;
  } else if (const auto fokus = attrElement(z, anwendung, "AXFocusedUIElement"); fokus && *fokus) {
    ziel = *fokus;
  } else {
    return {false, "Kein Feld aktiv", false};
  }
  // The keys go to whatever holds the focus: when focusing the chosen field failed, that may be a password field.
  const bool geheim =
      istPasswortfeld(z, ziel) || (teil && istPasswortfeld(z, attrElement(z, anwendung, "AXFocusedUIElement").value_or(nullptr)));
  if (geheim) return {false, "Passwortfelder füllt Pelkon nie aus", false};
  // Nor does anything go into a terminal, wherever it is embedded.
  std::string grund;
  const Torwache waechter = wache(bild, grund);
  if (imTerminal(z, ziel) || !waechter(Tastendruck{0, 0, true})) return {false, grund.empty() ? terminalGesperrt(bild.app) : grund, false};

  const auto stuecke = zerlege(aktion.text, attrText(z, ziel, "AXRole") == "AXTextArea");
  if (stuecke.empty()) return {false, "Zum Tippen fehlte der Text", false};
  std::string geschrieben;
  for (const auto& st : stuecke) geschrieben += st.text;

  const std::string vorher = attrText(z, ziel, "AXValue").value_or("");
  if (teil && !vorher.empty()) z.setze(ziel, "AXSelectedTextRange", Wert{Bereich{text::utf16Laenge(vorher), 0}});
  // Refused keys (the window lost the keyboard) may leave part of the text: only a direct value then counts.
  bool getippt = true;
  for (size_t i = 0; i < stuecke.size() && getippt; ++i) {
    if (!stuecke[i].einfuegen) {
      getippt = schreibe(plattform_, stuecke[i].text, bild.pid, waechter);
    } else {
      // The keys before must have reached the field, or the break would land in front of them.
      if (i > 0) uhr.schlafe(100ms);
      getippt = waechter(Tastendruck{0, 0, true}) && z.setze(ziel, "AXSelectedText", Wert{stuecke[i].text}) == status::ok;
    }
  }
  // The focus moved into a terminal or a password field while typing: what is left stays untyped.
  if (!grund.empty()) return {false, grund, true};
  uhr.schlafe(250ms);

  const std::string nachher = attrText(z, ziel, "AXValue").value_or("");
  const std::string nadel = text::trimme(geschrieben, text::istLeerzeichen);
  bool angekommen = false, bestaetigt = true;
  if (getippt && (text::enthaelt(nachher, nadel) || nachher != vorher)) {
    angekommen = true;
  } else if (istTextRolle(attrText(z, ziel, "AXRole"))) {
    // Some fields ignore synthetic keys but take their value directly.
    if (z.setze(ziel, "AXValue", Wert{vorher + geschrieben}) == status::ok) {
      uhr.schlafe(150ms);
      angekommen = text::enthaelt(attrText(z, ziel, "AXValue").value_or(""), nadel);
    }
  } else if (getippt && !bild.teile.empty()) {
    angekommen = true;
    bestaetigt = false;
  }
  if (!angekommen) return {false, "Text ließ sich nicht in „" + name + "“ schreiben", true};

  bool eingabe = false;
  if (aktion.enter) {
    if (istBote(bild)) {
      const auto feld = Bild::nochmal(plattform_, ziel);
      if (!bestaetige("In " + bild.app + " abschicken?\n„" + kuerze(aktion.text, 160) + "“")) return {false, abgelehnt, false};
      // Return goes to the field the user confirmed, as it was then.
      if (feld) {
        if (auto anders = nachJa(*feld, name); !anders.empty()) return {false, anders, true};
      }
    }
    eingabe = druecke(plattform_, "return", bild.pid, waechter);
    if (!grund.empty()) return {false, grund, true};
    uhr.schlafe(500ms);
  }

  std::string text = "„" + kuerze(aktion.text, 80) + "“ in „" + name + "“ geschrieben";
  // A Return the window never got must not read as sent.
  if (aktion.enter && !eingabe) return {false, text + ", Eingabe ging nicht", true};
  if (eingabe) text += " und Eingabe gedrückt";
  if (!bestaetigt) text += ", Wirkung an der Anzeige prüfen";
  return {true, text, eingabe || !bestaetigt};
}

}  // namespace pelkon
