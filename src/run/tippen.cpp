#include "input/tastatur.h"
#include "rules/text.h"
#include "run/bote.h"
#include "run/lauf.h"
#include "screen/attr.h"

namespace pelkon {

namespace {

using namespace std::chrono_literals;

bool istTextRolle(const std::optional<std::string>& rolle) {
  return rolle == "AXTextField" || rolle == "AXTextArea" || rolle == "AXComboBox" || rolle == "AXSearchField";
}

bool istPasswortfeld(Zugang& z, const Element& el) {
  return el && attrText(z, el, "AXSubrole") == "AXSecureTextField";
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

  const std::string vorher = attrText(z, ziel, "AXValue").value_or("");
  if (teil && !vorher.empty()) z.setze(ziel, "AXSelectedTextRange", Wert{Bereich{text::utf16Laenge(vorher), 0}});
  // Refused keys (the window lost the keyboard) may leave part of the text: only a direct value then counts.
  const bool getippt = schreibe(plattform_, aktion.text, bild.pid);
  uhr.schlafe(250ms);

  const std::string nachher = attrText(z, ziel, "AXValue").value_or("");
  const std::string nadel = text::trimme(aktion.text, text::istLeerzeichen);
  bool angekommen = false, bestaetigt = true;
  if (getippt && (text::enthaelt(nachher, nadel) || nachher != vorher)) {
    angekommen = true;
  } else if (istTextRolle(attrText(z, ziel, "AXRole"))) {
    // Some fields ignore synthetic keys but take their value directly.
    if (z.setze(ziel, "AXValue", Wert{vorher + aktion.text}) == status::ok) {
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
    if (istBote(bild) && !bestaetige("In " + bild.app + " abschicken?\n„" + kuerze(aktion.text, 160) + "“"))
      return {false, abgelehnt, false};
    eingabe = druecke(plattform_, "return", bild.pid);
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
