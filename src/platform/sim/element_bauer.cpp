// Element builders: children with a role, the common controls and menus.
#include "platform/sim/desktop.h"

#include <utility>

#include "platform/sim/sperre.h"

namespace pelkon {

using sim_detail::Sperre;

// The parent owns the child through kinder_, while eltern_ is a plain back pointer, so no
// ownership cycle arises. The child inherits the program of its parent.
SimElement& SimElement::neuesKind(const std::string& rolle, Rechteck r) {
  Sperre l(desktop_.schloss_);
  auto k = std::make_shared<SimElement>(desktop_, programm_, rolle);
  k->eltern_ = this;
  k->rahmen_ = r;
  kinder_.push_back(k);
  return *k;
}

SimElement& SimElement::kind(const std::string& rolle, Rechteck rahmen, std::map<Attribut, Wert> attribute) {
  // Held until the attributes are in place, so no other thread holding the lock sees the child
  // without them. neuesKind takes the lock again, so Sperre must allow nesting on one thread.
  Sperre l(desktop_.schloss_);
  auto& k = neuesKind(rolle, rahmen);
  for (auto& [name, wert] : attribute) k.attribute_[name] = std::move(wert);
  return k;
}

SimElement& SimElement::knopf(const std::string& titel, Rechteck rahmen) {
  return kind("AXButton", rahmen, {{Attribut::titel, titel}, {Attribut::aktiv, true}}).aktion(Handlung::druecken);
}

namespace {
SimElement& textartig(SimElement& k, const std::string& titel) {
  // An empty title is not stored, so reading it gives nichtUnterstuetzt rather than an empty
  // string.
  if (!titel.empty()) k.setze(Attribut::titel, titel);
  // Storing an empty text makes the value readable from the start; without it a new field would
  // report the value as unsupported.
  return k.setze(Attribut::wert, std::string())
      .setze(Attribut::aktiv, true)
      .erlaube(Attribut::fokussiert)
      .erlaube(Attribut::wert)
      .erlaube(Attribut::auswahlBereich)
      .erlaube(Attribut::ausgewaehlterText)
      .nimmtTasten(true)
      .fokusMarkiertAlles(true);
}
}  // namespace

SimElement& SimElement::feld(const std::string& titel, Rechteck rahmen) {
  return textartig(kind("AXTextField", rahmen), titel);
}
SimElement& SimElement::textfeld(const std::string& titel, Rechteck rahmen) {
  return textartig(kind("AXTextArea", rahmen), titel);
}
SimElement& SimElement::passwort(const std::string& titel, Rechteck rahmen) {
  // The role stays AXTextField; only the subrole sets it apart from a field built by feld.
  return textartig(kind("AXTextField", rahmen), titel).setze(Attribut::unterrolle, "AXSecureTextField");
}
SimElement& SimElement::text(const std::string& wert, Rechteck rahmen) {
  return kind("AXStaticText", rahmen, {{Attribut::wert, wert}});
}
SimElement& SimElement::schalter(const std::string& titel, Rechteck rahmen, bool an) {
  auto& k = kind("AXCheckBox", rahmen,
                 {{Attribut::titel, titel}, {Attribut::aktiv, true}, {Attribut::wert, Zahl{an ? 1.0 : 0.0}}});
  // A raw pointer is enough because the action is stored in the element itself. Capturing a
  // shared_ptr would make the element own itself and never be freed.
  SimElement* s = &k;
  return k.erlaube(Attribut::wert).aktion(Handlung::druecken, [s] {
    // A value that is missing or not a number counts as off, so the press turns it to 1.0;
    // otherwise 1.0 becomes 0.0 and back. The write goes directly to the map, so wertGesetzt_ and
    // beiWert_ are not involved.
    auto* z = std::get_if<Zahl>(&s->attribute_[Attribut::wert]);
    s->attribute_[Attribut::wert] = Zahl{z && z->wert != 0 ? 0.0 : 1.0};
  });
}
SimElement& SimElement::link(const std::string& titel, Rechteck rahmen) {
  return kind("AXLink", rahmen, {{Attribut::titel, titel}, {Attribut::aktiv, true}}).aktion(Handlung::druecken);
}
SimElement& SimElement::zeile(Rechteck rahmen) { return kind("AXRow", rahmen).erlaube(Attribut::ausgewaehlt); }
SimElement& SimElement::zelle(Rechteck rahmen) { return kind("AXCell", rahmen); }
SimElement& SimElement::gruppe(Rechteck rahmen) { return kind("AXGroup", rahmen); }

SimElement& SimElement::menue(const std::string& titel) {
  // Held across both steps, so the bar item does not appear to other lock holders without its
  // menu.
  Sperre l(desktop_.schloss_);
  auto& punkt = kind("AXMenuBarItem", {}, {{Attribut::titel, titel}, {Attribut::aktiv, true}});
  return punkt.kind("AXMenu");
}

// Returns the new item, not the menu, so further entries must be added on the menu reference and
// not chained onto this result.
SimElement& SimElement::eintrag(const std::string& titel, std::function<void()> wirkung) {
  return kind("AXMenuItem", {}, {{Attribut::titel, titel}, {Attribut::aktiv, true}})
      .aktion(Handlung::druecken, std::move(wirkung));
}

SimElement& SimElement::untermenue(const std::string& titel) {
  Sperre l(desktop_.schloss_);
  auto& punkt = kind("AXMenuItem", {}, {{Attribut::titel, titel}, {Attribut::aktiv, true}});
  return punkt.kind("AXMenu");
}

// The empty title is stored here, so it reads as an empty text with status ok. With no action
// added, pressing the separator returns fehler.
SimElement& SimElement::trenner() {
  return kind("AXMenuItem", {}, {{Attribut::titel, std::string()}, {Attribut::aktiv, false}});
}

}  // namespace pelkon
