// Typed reads of one attribute and the one-request read of many.

#include "platform/attribut.h"

#include <gtest/gtest.h>

#include "platform/leer.h"
#include "platform/sim/sim.h"

namespace pelkon {
namespace {

class Attr : public ::testing::Test {
 protected:
  Attr() : prog(sim.desktop.programm("Formular", 7)) {
    fenster = &prog.fenster("Anmeldung", {0, 0, 400, 300});
    schalter = &fenster->schalter("Merken", {10, 10, 100, 20}, true);
    knopf = &fenster->knopf("Weiter", {10, 40, 100, 20});
  }
  SimPlattform sim;
  SimProgramm& prog;
  SimElement* fenster = nullptr;
  SimElement* schalter = nullptr;
  SimElement* knopf = nullptr;
};

TEST_F(Attr, TypisierteFormenLiefernNurPassendeWerte) {
  auto& z = sim.desktop;
  EXPECT_EQ(attrText(z, knopf->handle(), Attribut::titel), "Weiter");
  EXPECT_EQ(attrText(z, schalter->handle(), Attribut::wert), std::nullopt);  // a number is no text
  EXPECT_EQ(attr(z, schalter->handle(), Attribut::wert), (Wert{Zahl{1}}));
  EXPECT_EQ(attrText(z, knopf->handle(), Attribut::hilfe), std::nullopt);      // unsupported

  auto app = z.anwendung(7);
  EXPECT_EQ(attrElement(z, app, Attribut::fokusFenster), fenster->handle());
  EXPECT_EQ(attrElement(z, app, Attribut::titel), std::nullopt);
  EXPECT_EQ(attrListe(z, fenster->handle(), Attribut::kinder),
            (std::vector<Element>{schalter->handle(), knopf->handle()}));
  EXPECT_EQ(attrListe(z, fenster->handle(), Attribut::titel), std::nullopt);

  // A stored "no value" reads as none, in every form.
  knopf->setze(Attribut::beschreibung, Wert{});
  EXPECT_EQ(attr(z, knopf->handle(), Attribut::beschreibung), std::nullopt);
  prog.fokusFenster(nullptr);
  EXPECT_EQ(attrElement(z, app, Attribut::fokusFenster), std::nullopt);
}

TEST_F(Attr, FehlschlaegeLesenSichAlsNichts) {
  auto& z = sim.desktop;
  prog.antwortetNicht();
  EXPECT_EQ(attrText(z, knopf->handle(), Attribut::titel), std::nullopt);
  prog.antwortetNicht(false);
  knopf->entferne();
  EXPECT_EQ(attrText(z, knopf->handle(), Attribut::titel), std::nullopt);
  EXPECT_EQ(attrText(z, nullptr, Attribut::titel), std::nullopt);
}

TEST_F(Attr, MehrereHatEinenEintragJeNamenUndNichtsFuerNichtUnterstuetzte) {
  // A name from outside that no attribute has.
  const std::vector<Attribut> namen = {Attribut::rolle, attributAusAx("AXGibtEsNicht"), Attribut::wert,
                                       Attribut::aktiv};
  auto werte = mehrere(sim.desktop, schalter->handle(), namen);
  EXPECT_EQ(werte, (std::vector<Wert>{std::string("AXCheckBox"), {}, Zahl{1}, true}));
  EXPECT_EQ(prog.anfragen().liesMehrere, 1);
  EXPECT_EQ(prog.anfragen().lies, 0);
}

TEST_F(Attr, MehrereLiefertLauterNichtsWennDieAnfrageScheitert) {
  const std::vector<Attribut> namen = {Attribut::rolle, Attribut::titel, Attribut::wert};
  const std::vector<Wert> leer(3);
  prog.antwortetNicht();
  EXPECT_EQ(mehrere(sim.desktop, knopf->handle(), namen), leer);
  prog.antwortetNicht(false);
  prog.beende();
  EXPECT_EQ(mehrere(sim.desktop, knopf->handle(), namen), leer);
  EXPECT_TRUE(mehrere(sim.desktop, knopf->handle(), {}).empty());
}

// A platform answering with the wrong number of values.
class KurzerZugang : public LeererZugang {
 public:
  int liesMehrere(const Element&, const std::vector<Attribut>& namen, std::vector<Wert>& werte) override {
    werte.assign(namen.size() - 1, Wert{std::string("x")});
    return status::ok;
  }
};

TEST(Mehrere, FalscheLaengeLiefertLauterNichts) {
  KurzerZugang z;
  EXPECT_EQ(mehrere(z, nullptr, {Attribut::rolle, Attribut::titel}), std::vector<Wert>(2));
}

}  // namespace
}  // namespace pelkon
