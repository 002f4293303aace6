#include "platform/rolle.h"

#include <array>

namespace pelkon {

namespace {

using R = Rolle;

enum : unsigned { feld = 1, schreibbar = 2, textartig = 4, kindText = 8, ohneName = 16, rollt = 32 };

constexpr Rollenangaben zeile(Rolle r, std::string_view ax, std::string_view label, unsigned art = 0) {
  return {r, ax, label, (art & feld) != 0, (art & schreibbar) != 0, (art & textartig) != 0, (art & kindText) != 0,
          (art & ohneName) != 0, (art & rollt) != 0};
}

// One row per role, in the enum's order.
constexpr std::array<Rollenangaben, 28> tabelle = {
    zeile(R::andere, "", ""),
    zeile(R::knopf, "AXButton", "Knopf", kindText),
    zeile(R::textfeld, "AXTextField", "Feld", feld | schreibbar | ohneName),
    zeile(R::textbereich, "AXTextArea", "Textfeld", feld | schreibbar | ohneName),
    zeile(R::suchfeld, "AXSearchField", "Suchfeld", feld | schreibbar),
    zeile(R::schalter, "AXCheckBox", "Schalter"),
    zeile(R::auswahl, "AXRadioButton", "Auswahl"),
    zeile(R::aufklappknopf, "AXPopUpButton", "Menüknopf"),
    zeile(R::menueknopf, "AXMenuButton", "Menüknopf"),
    zeile(R::kombifeld, "AXComboBox", "Feld", feld | schreibbar),
    zeile(R::link, "AXLink", "Link", kindText),
    zeile(R::zeile, "AXRow", "Zeile", kindText),
    zeile(R::zelle, "AXCell", "Zelle", kindText),
    zeile(R::menuepunkt, "AXMenuItem", "Menüpunkt"),
    zeile(R::regler, "AXSlider", "Regler"),
    zeile(R::aufklapper, "AXDisclosureTriangle", "Aufklapper"),
    zeile(R::bild, "AXImage", "Bild"),
    zeile(R::text, "AXStaticText", "Text", textartig),
    zeile(R::ueberschrift, "AXHeading", "Überschrift", textartig),
    zeile(R::fenster, "AXWindow", ""),
    zeile(R::gruppe, "AXGroup", ""),
    zeile(R::rollbereich, "AXScrollArea", "", rollt),
    zeile(R::webbereich, "AXWebArea", "", rollt),
    zeile(R::menueleiste, "AXMenuBar", ""),
    zeile(R::menueleistenpunkt, "AXMenuBarItem", ""),
    zeile(R::menue, "AXMenu", ""),
    zeile(R::anwendung, "AXApplication", ""),
    zeile(R::terminal, "AXTerminal", ""),
};

constexpr bool inReihe() {
  for (size_t i = 0; i < tabelle.size(); ++i)
    if (static_cast<size_t>(tabelle[i].rolle) != i) return false;
  return true;
}
static_assert(inReihe() && static_cast<size_t>(Rolle::terminal) + 1 == tabelle.size());

constexpr std::array<std::string_view, 4> unterrollen = {"", "AXSecureTextField", "AXTerminal", "AXNumberField"};

}  // namespace

const Rollenangaben& angaben(Rolle r) { return tabelle[static_cast<size_t>(r)]; }

Rolle gelistetWie(Rolle r) {
  const std::string_view label = angaben(r).label;
  if (label.empty()) return r;
  for (const auto& z : tabelle)
    if (z.label == label) return z.rolle;
  return r;
}

Rolle rolleAusAx(std::string_view ax) {
  if (ax.empty()) return Rolle::andere;
  for (const auto& z : tabelle)
    if (z.ax == ax) return z.rolle;
  return Rolle::andere;
}

std::string axText(const Rollenwert& r) {
  return r.rolle == Rolle::andere ? r.plattform : std::string(angaben(r.rolle).ax);
}

Rollenwert rollenwertAusAx(std::string_view ax) {
  const Rolle r = rolleAusAx(ax);
  return {r, r == Rolle::andere ? std::string(ax) : std::string()};
}

std::string_view axName(Unterrolle u) { return unterrollen[static_cast<size_t>(u)]; }

Unterrolle unterrolleAusAx(std::string_view ax) {
  for (size_t i = 1; i < unterrollen.size(); ++i)
    if (unterrollen[i] == ax) return static_cast<Unterrolle>(i);
  return Unterrolle::keine;
}

}  // namespace pelkon
