// Element builders: children with a role, the common controls and menus.
#include "platform/sim/desktop.h"

#include <utility>

#include "platform/sim/sperre.h"

namespace pelkon {

using sim_detail::Sperre;

// The parent owns the child through kinder_, while the child points back with a plain pointer, so
// the two do not keep each other alive. The child inherits this element's program. The frame is
// set even when it is the default one, so built children always have a position and size to
// report.
SimElement& SimElement::neuesKind(const std::string& rolle, Rechteck r) {
  Sperre l(desktop_.schloss_);
  auto k = std::make_shared<SimElement>(desktop_, programm_, rolle);
  k->eltern_ = this;
  k->rahmen_ = r;
  kinder_.push_back(k);
  return *k;
}

SimElement& SimElement::kind(const std::string& rolle, Rechteck rahmen, std::map<std::string, Wert> attribute) {
  Sperre l(desktop_.schloss_);
  auto& k = neuesKind(rolle, rahmen);
  // Writes straight into the child's map: initial attributes need no permission and neither count
  // as written nor trigger beiWert. The map was passed by value, so its values can be moved out.
  for (auto& [name, wert] : attribute) k.attribute_[name] = std::move(wert);
  return k;
}

// The action has no hook, so a press is only counted; a test adds behaviour by calling
// aktion("AXPress", …) on the result.
SimElement& SimElement::knopf(const std::string& titel, Rechteck rahmen) {
  return kind("AXButton", rahmen, {{"AXTitle", titel}, {"AXEnabled", true}}).aktion("AXPress");
}

namespace {
SimElement& textartig(SimElement& k, const std::string& titel) {
  // With an empty title the attribute is missing altogether, so reading it gives nichtUnterstuetzt
  // rather than an empty text.
  if (!titel.empty()) k.setze("AXTitle", titel);
  // The value starts as an empty text rather than missing, so reading it succeeds from the start.
  // The four permissions let a client focus the field, replace its value, move the selection and
  // replace the selected text.
  return k.setze("AXValue", std::string())
      .setze("AXEnabled", true)
      .erlaube("AXFocused")
      .erlaube("AXValue")
      .erlaube("AXSelectedTextRange")
      .erlaube("AXSelectedText")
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
SimElement& SimElement::suchfeld(const std::string& titel, Rechteck rahmen) {
  return textartig(kind("AXSearchField", rahmen), titel);
}
// The role stays that of an ordinary text field; only the subrole tells the two apart.
SimElement& SimElement::passwort(const std::string& titel, Rechteck rahmen) {
  return textartig(kind("AXTextField", rahmen), titel).setze("AXSubrole", "AXSecureTextField");
}
SimElement& SimElement::text(const std::string& wert, Rechteck rahmen) {
  return kind("AXStaticText", rahmen, {{"AXValue", wert}});
}
SimElement& SimElement::ueberschrift(const std::string& wert, Rechteck rahmen) {
  return kind("AXHeading", rahmen, {{"AXValue", wert}});
}
SimElement& SimElement::schalter(const std::string& titel, Rechteck rahmen, bool an) {
  auto& k = kind("AXCheckBox", rahmen, {{"AXTitle", titel}, {"AXEnabled", true}, {"AXValue", Zahl{an ? 1.0 : 0.0}}});
  // The hook keeps a plain pointer because it is stored inside the very element it changes and
  // cannot outlive it; a shared_ptr would make the element own itself and never be freed.
  SimElement* s = &k;
  return k.erlaube("AXValue").aktion("AXPress", [s] {
    // Toggles 0 to 1 and anything else numeric to 0; a missing or non-numeric value counts as off
    // and becomes 1. It changes the map directly, so a press does not raise wertGesetzt() or run
    // beiWert.
    auto* z = std::get_if<Zahl>(&s->attribute_["AXValue"]);
    s->attribute_["AXValue"] = Zahl{z && z->wert != 0 ? 0.0 : 1.0};
  });
}
SimElement& SimElement::link(const std::string& titel, Rechteck rahmen) {
  return kind("AXLink", rahmen, {{"AXTitle", titel}, {"AXEnabled", true}}).aktion("AXPress");
}
// This one permission makes "AXSelected" both writable and readable, as liesAttr reports it only
// where it is allowed.
SimElement& SimElement::zeile(Rechteck rahmen) { return kind("AXRow", rahmen).erlaube("AXSelected"); }
SimElement& SimElement::zelle(Rechteck rahmen) { return kind("AXCell", rahmen); }
SimElement& SimElement::gruppe(Rechteck rahmen) { return kind("AXGroup", rahmen); }

SimElement& SimElement::menue(const std::string& titel) {
  // Held across both steps, so no other thread can get the lock between adding the item and adding
  // its menu.
  Sperre l(desktop_.schloss_);
  auto& punkt = kind("AXMenuBarItem", {}, {{"AXTitle", titel}, {"AXEnabled", true}});
  // Returns the menu, not the item, so that entries can be added to it directly. The item is
  // reached through eltern().
  return punkt.kind("AXMenu");
}

// An entry without a hook can still be pressed, and its presses are counted.
SimElement& SimElement::eintrag(const std::string& titel, std::function<void()> wirkung) {
  return kind("AXMenuItem", {}, {{"AXTitle", titel}, {"AXEnabled", true}}).aktion("AXPress", std::move(wirkung));
}

SimElement& SimElement::untermenue(const std::string& titel) {
  Sperre l(desktop_.schloss_);
  auto& punkt = kind("AXMenuItem", {}, {{"AXTitle", titel}, {"AXEnabled", true}});
  return punkt.kind("AXMenu");
}

// The title is stored as an empty text, so reading it succeeds. With no "AXPress" action, a press
// fails.
SimElement& SimElement::trenner() { return kind("AXMenuItem", {}, {{"AXTitle", std::string()}, {"AXEnabled", false}}); }

}  // namespace pelkon
