/*
 * Checks how accessibility role names become a Rolle with a German label, when two Teil values
 * count as the same element, and how kuerze shortens text for display. The role tests go through
 * rolleAusAx and then angaben, and the comparison tests build Teil values that differ only in
 * role. The kuerze tests feed in raw strings and compare the whole result, so spacing and the
 * ellipsis count too.
 */
#include "screen/teil.h"

#include <gtest/gtest.h>

namespace pelkon {
namespace {

TEST(Rollen, HaeltGenauDieAchtzehnGelistetenRollen) {
  const std::pair<const char*, const char*> erwartet[] = {
      {"AXButton", "Knopf"},          {"AXTextField", "Feld"},         {"AXTextArea", "Textfeld"},
      {"AXSearchField", "Suchfeld"},  {"AXCheckBox", "Schalter"},      {"AXRadioButton", "Auswahl"},
      {"AXPopUpButton", "Menüknopf"}, {"AXMenuButton", "Menüknopf"},   {"AXComboBox", "Feld"},
      {"AXLink", "Link"},             {"AXRow", "Zeile"},              {"AXCell", "Zelle"},
      {"AXMenuItem", "Menüpunkt"},    {"AXSlider", "Regler"},          {"AXDisclosureTriangle", "Aufklapper"},
      {"AXImage", "Bild"},            {"AXStaticText", "Text"},        {"AXHeading", "Überschrift"},
  };
  size_t gelistet = 0;
  // Walking the enum catches a labelled role that the table above lacks; this relies on the values
  // being consecutive, from andere up to terminal.
  for (auto r = Rolle::andere; r <= Rolle::terminal; r = static_cast<Rolle>(static_cast<int>(r) + 1))
    gelistet += !angaben(r).label.empty();
  EXPECT_EQ(gelistet, std::size(erwartet));
  for (const auto& [rolle, label] : erwartet) {
    const Rolle r = rolleAusAx(rolle);
    // Stops at the first name that falls back to andere, and prints it.
    ASSERT_NE(r, Rolle::andere) << rolle;
    EXPECT_EQ(angaben(r).label, label) << rolle;
  }
}

TEST(Rollen, UngelisteteRollenHabenKeinLabel) {
  // The lower-case name and the one with a trailing space show that matching is exact.
  for (const char* rolle : {"AXWindow", "AXGroup", "AXScrollArea", "AXToolbar", "axbutton", "AXButton ", ""})
    EXPECT_EQ(angaben(rolleAusAx(rolle)).label, "") << rolle;
}

TEST(Gleich, RollenMitDemselbenLabelSindDieselbe) {
  // Both names are fixed, so only the role or plattformRolle can decide the comparison.
  auto teil = [](Rolle r, std::string plattform = "") {
    Teil t;
    t.rolle = r;
    t.plattformRolle = std::move(plattform);
    t.name = "Schrift";
    t.ganzerName = "Schrift";
    return t;
  };
  EXPECT_TRUE(gleich(teil(Rolle::aufklappknopf), teil(Rolle::menueknopf)));
  EXPECT_TRUE(gleich(teil(Rolle::textfeld), teil(Rolle::kombifeld)));
  EXPECT_FALSE(gleich(teil(Rolle::textfeld), teil(Rolle::textbereich)));
  EXPECT_FALSE(gleich(teil(Rolle::knopf), teil(Rolle::andere, "push button")));
  // For andere the platform's own role name decides: panel equals panel but not filler.
  EXPECT_TRUE(gleich(teil(Rolle::andere, "panel"), teil(Rolle::andere, "panel")));
  EXPECT_FALSE(gleich(teil(Rolle::andere, "panel"), teil(Rolle::andere, "filler")));
  EXPECT_TRUE(gleich(teil(Rolle::fenster, "AXWindow"), teil(Rolle::fenster, "AXWindow")));
}

TEST(Kuerze, FasstLeerraumZusammenUndKuerztNachNutzerzeichen) {
  struct Fall {
    std::string text;
    // Limit in user-perceived characters; the ellipsis comes on top, so "abcdef" with 3 gives
    // three letters plus "…", while "abc" stays whole.
    int n;
    std::string erwartet;
  } faelle[] = {
      {"  Hallo\n\n Welt  ", 80, "Hallo Welt"},
      {"abcdef", 3, "abc…"},
      {"abc", 3, "abc"},
      {"", 5, ""},
      {" \t\r\n\u00a0\u2003\u2028", 5, ""},  // only white space, Unicode kinds included
      {"a\u00a0b\u3000c\u2029d", 80, "a b c d"},
      {"👍🏽🇩🇪xyz", 2, "👍🏽🇩🇪…"},  // modifier emoji and flag are one character each
      {"e\u0301e\u0301e\u0301", 2, "e\u0301e\u0301…"},
      {"ab", 0, "…"},
      {"ab", -1, "…"},
      // Invisible characters of their own are dropped before counting; joiners inside emoji stay.
      {"Spei\u200bchern\u2060 \ufeff\u3164 löschen", 80, "Speichern löschen"},
      {std::string("ab") + "\u200b\u200b\u200b\u200bcd", 3, "abc…"},
      {"\u200b \u200b", 5, ""},
      {"👨\u200d👩\u200d👧 x", 1, "👨\u200d👩\u200d👧…"},
      {"Ja\ufe0f", 5, "Ja\ufe0f"},
  };
  for (const auto& f : faelle) EXPECT_EQ(kuerze(f.text, f.n), f.erwartet) << f.text << " / " << f.n;
}

TEST(Kuerze, GibtAuchBeiKaputtemUtf8GueltigenTextZurueck) {
  // Neither 0xff nor a lone lead byte 0xc3 at the end is valid UTF-8; each becomes one U+FFFD.
  const std::string r = kuerze("a\xff b\xc3", 80);
  EXPECT_EQ(r, "a\uFFFD b\uFFFD");
}

}  // namespace
}  // namespace pelkon
