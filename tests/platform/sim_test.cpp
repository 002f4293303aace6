// The simulated desktop's own logic: virtual waiting, stacking, text editing, launching.

#include <gtest/gtest.h>

#include <thread>

#include "platform/sim/sim.h"

namespace pelkon {
namespace {

using namespace std::chrono_literals;

TEST(VirtuelleUhr, WarteLaesstZeitBisZumLimitLaufenOhneEchteZeit) {
  VirtuelleUhr uhr;
  std::counting_semaphore<> signal(0);
  auto vorher = std::chrono::steady_clock::now();
  EXPECT_FALSE(uhr.warte(signal, 15s));
  EXPECT_LT(std::chrono::steady_clock::now() - vorher, 1s);
  EXPECT_EQ(uhr.vergangen(), 15s);
  EXPECT_EQ(uhr.geschlafen(), 15s);
}

TEST(VirtuelleUhr, EineFaelligeAufgabeBeendetDasWartenZuIhrerZeit) {
  VirtuelleUhr uhr;
  std::counting_semaphore<> signal(0);
  uhr.nach(2s, [&] { signal.release(); });
  EXPECT_TRUE(uhr.warte(signal, 15s));
  EXPECT_EQ(uhr.vergangen(), 2s);
  uhr.schlafe(12ms);
  EXPECT_EQ(uhr.jetzt() - uhr.jetzt(), 0s);
  EXPECT_EQ(uhr.vergangen(), 2012ms);
}

TEST(VirtuelleUhr, SchlafenAusMehrerenFadenZaehltVollstaendig) {
  VirtuelleUhr uhr;
  std::vector<std::jthread> faeden;
  for (int i = 0; i < 4; ++i)
    faeden.emplace_back([&] {
      for (int k = 0; k < 250; ++k) uhr.schlafe(4ms);
    });
  faeden.clear();
  EXPECT_EQ(uhr.geschlafen(), 4000ms);
}

TEST(SimDesktop, ElementBeiLiefertDasObersteFensterUndSeinenPid) {
  SimPlattform sim;
  auto& a = sim.desktop.programm("Unten", 10);
  auto& knopfA = a.fenster("A", {0, 0, 400, 400}).knopf("A", {10, 10, 100, 30});
  auto& b = sim.desktop.programm("Oben", 20);
  auto& fb = b.fenster("B", {50, 0, 400, 400});
  auto& knopfB = fb.knopf("B", {60, 10, 100, 30});

  int32_t pid = 0;
  auto el = sim.desktop.elementBei({70, 20});
  EXPECT_EQ(el.get(), &knopfB);
  EXPECT_EQ(sim.desktop.pidVon(el, pid), status::ok);
  EXPECT_EQ(pid, 20);
  EXPECT_EQ(sim.desktop.elementBei({20, 20}).get(), &knopfA);

  // Activating the lower program raises its windows.
  ASSERT_TRUE(sim.desktop.aktiviere(a.programm()));
  EXPECT_EQ(sim.desktop.elementBei({70, 20}).get(), &knopfA);
  EXPECT_EQ(sim.desktop.vorne()->pid, 10);
  // Outside every window there is nothing.
  EXPECT_EQ(sim.desktop.elementBei({1000, 1000}), nullptr);
  fb.entferne();
  EXPECT_EQ(sim.desktop.pidVon(knopfB.handle(), pid), status::ungueltigesElement);
}

TEST(SimDesktop, TippenFolgtDerSchreibmarke) {
  SimPlattform sim;
  auto& p = sim.desktop.programm("Notizen", 7);
  auto& feld = p.fenster("N", {0, 0, 300, 300}).feld("Name", {10, 10, 200, 24});
  auto& z = sim.desktop;
  ASSERT_EQ(z.setze(feld.handle(), Attribut::wert, Wert{std::string("Hallo")}), status::ok);
  ASSERT_EQ(z.setze(feld.handle(), Attribut::fokussiert, Wert{true}), status::ok);
  // Focusing selects everything, as GTK entries do: typing would replace it.
  EXPECT_EQ(feld.auswahl(), (Bereich{0, 5}));
  ASSERT_EQ(z.setze(feld.handle(), Attribut::auswahlBereich, Wert{Bereich{5, 0}}), status::ok);
  for (const char* c : {" ", "W", "é", "👍🏽"}) {
    z.zeichen(7, c, true, 1);
    z.zeichen(7, c, false, 1);
  }
  EXPECT_EQ(feld.wert(), "Hallo Wé👍🏽");
  z.taste(7, 51, true, 0, 1);  // backspace removes the whole emoji's last code point pair
  EXPECT_EQ(feld.wert(), "Hallo Wé👍");
  EXPECT_EQ(z.getippt(7), " Wé👍🏽");
}

// As on the real desktop: a control character or a line break is no character (it would be a key or a
// break in a single-line field); invisible characters are text.
TEST(SimDesktop, SteuerzeichenUndUmbruecheSindKeineZeichen) {
  SimPlattform sim;
  auto& p = sim.desktop.programm("Notizen", 7);
  auto& feld = p.fenster("N", {0, 0, 300, 300}).feld("Name", {10, 10, 200, 24});
  auto& z = sim.desktop;
  ASSERT_EQ(z.setze(feld.handle(), Attribut::fokussiert, Wert{true}), status::ok);
  for (const char* c : {"\n", "\r", "\t", "\x1b", "\x7f", "\xc2\x85", "\xc2\x9b", "\u2028", "\u2029", "\r\n"})
    EXPECT_FALSE(z.zeichen(7, c, true, 1)) << c;
  EXPECT_EQ(feld.wert(), "");
  for (const char* c : {"a", "\u200B", "\u202E", "\u00AD"}) EXPECT_TRUE(z.zeichen(7, c, true, 1)) << c;
  EXPECT_EQ(feld.wert(), "a\u200B\u202E\u00AD");
}

TEST(SimDesktop, ProgrammOhneAntwortKostetSeinZeitlimitUndEinBeendetesIstUngueltig) {
  SimPlattform sim;
  auto& p = sim.desktop.programm("Haengt", 5);
  auto& f = p.fenster("F", {0, 0, 100, 100});
  auto app = sim.desktop.anwendung(5);
  sim.desktop.setzeZeitlimit(0.5);
  p.antwortetNicht();
  Wert w;
  EXPECT_EQ(sim.desktop.lies(f.handle(), Attribut::rolle, w), status::kannNichtFertig);
  EXPECT_EQ(sim.uhr.vergangen(), 500ms);
  p.antwortetNicht(false);
  p.beende();
  std::vector<Wert> werte;
  EXPECT_EQ(sim.desktop.liesMehrere(f.handle(), {Attribut::rolle}, werte), status::ungueltigesElement);
  EXPECT_FALSE(sim.desktop.vorne());
}

// As with the desktop's accessibility library, the limit is one for the whole process: a program that
// was never read before hangs no longer than the one the limit was set for.
TEST(SimDesktop, DasZeitlimitGiltFuerJedesProgramm) {
  SimPlattform sim;
  auto& gelesen = sim.desktop.programm("Gelesen", 5);
  auto& fremd = sim.desktop.programm("Fremd", 6);
  auto& f = fremd.fenster("F", {0, 0, 100, 100});
  sim.desktop.setzeZeitlimit(0.5);
  fremd.antwortetNicht();
  Wert w;
  EXPECT_EQ(sim.desktop.lies(f.handle(), Attribut::rolle, w), status::kannNichtFertig);
  EXPECT_EQ(sim.uhr.vergangen(), 500ms);
  EXPECT_EQ(gelesen.zeitlimit(), 0.5);
  EXPECT_EQ(fremd.zeitlimit(), 0.5);
}

TEST(SimDesktop, SpaeteAntwortDesStartsKommtNachIhrerZeit) {
  SimPlattform sim;
  Installation inst;
  inst.name = "Rechner";
  inst.antwort = Installation::Antwort::spaeter;
  inst.verzoegerung = 20s;
  inst.aufbau = [](SimProgramm& p, const std::optional<std::string>&) { p.fenster("Rechner", {0, 0, 200, 200}); };
  sim.desktop.installiere("/apps/rechner", inst);

  auto holder = std::make_shared<std::optional<Programm>>();
  std::counting_semaphore<> signal(0);
  sim.desktop.oeffne("/apps/rechner", std::nullopt, true, [holder, &signal](std::optional<Programm> p) {
    *holder = p;
    signal.release();
  });
  EXPECT_FALSE(sim.uhr.warte(signal, 15s));
  EXPECT_FALSE(holder->has_value());
  sim.uhr.schlafe(5s);
  ASSERT_TRUE(holder->has_value());
  EXPECT_EQ((*holder)->name, "Rechner");
  EXPECT_EQ(sim.desktop.vorne()->name, "Rechner");

  bool gerufen = false;
  sim.desktop.oeffne("/apps/fehlt", std::nullopt, true, [&](std::optional<Programm> p) { gerufen = !p; });
  EXPECT_TRUE(gerufen);
}

TEST(SimDesktop, KlickZaehltNurWennDruckenUndLoslassenAufDemselbenElementLiegen) {
  SimPlattform sim;
  auto& p = sim.desktop.programm("Zeichnen", 3);
  auto& f = p.fenster("Z", {0, 0, 300, 300});
  int geklickt = 0;
  auto& knopf = f.knopf("", {10, 10, 100, 30}).beiKlick([&] { ++geklickt; });
  knopf.kind("AXImage", {20, 15, 20, 20});  // a click on its icon is a click on the button
  sim.desktop.maus({25, 20}, true);
  sim.desktop.maus({25, 20}, false);
  sim.desktop.maus({25, 20}, true);
  sim.desktop.maus({200, 200}, false);
  EXPECT_EQ(geklickt, 1);
  EXPECT_EQ(knopf.geklickt(), 1);
  EXPECT_EQ(sim.desktop.maeuse().size(), 4u);
  EXPECT_EQ(sim.desktop.zeiger(), (Punkt{200, 200}));
}

TEST(SimDesktop, TastenMitLayoutTextSchreibenNurOhneKuerzelModifikator) {
  SimPlattform sim;
  auto& p = sim.desktop.programm("Notizen", 8);
  auto& feld = p.fenster("N", {0, 0, 300, 300}).feld("", {10, 10, 200, 24});
  p.fokussiere(feld);
  int tasten = 0;
  p.beiTaste([&](uint16_t, uint64_t) { ++tasten; });
  sim.desktop.layout(Tastaturlayout::deutsch);
  sim.desktop.taste(8, 16, true, 0, 0);             // z on a German layout
  sim.desktop.taste(8, 0, true, flagge::shift, 0);  // A
  sim.desktop.taste(8, 0, true, flagge::cmd, 0);    // a shortcut, not text
  sim.desktop.taste(8, 0, false, 0, 0);
  EXPECT_EQ(feld.wert(), "zA");
  EXPECT_EQ(tasten, 3);
}

TEST(SimDesktop, OeffnenEinesLaufendenProgrammsAktiviertEsStattEsNeuZuStarten) {
  SimPlattform sim;
  auto& laeuft = sim.desktop.programm("Rechner", 30);
  sim.desktop.programm("Vorne", 31);
  sim.desktop.aktiviere({31, "Vorne", {}});
  Installation inst;
  inst.name = "Rechner";
  sim.desktop.installiere("/apps/rechner", inst);
  std::optional<Programm> geliefert;
  sim.desktop.oeffne("/apps/rechner", std::nullopt, true, [&](std::optional<Programm> p) { geliefert = p; });
  ASSERT_TRUE(geliefert);
  EXPECT_EQ(geliefert->pid, laeuft.pid());
  EXPECT_EQ(sim.desktop.vorne()->pid, 30);
  EXPECT_EQ(sim.desktop.anzeigeName("/apps/rechner"), "rechner");
  EXPECT_EQ(sim.desktop.browserFuer("https://example.org"), std::nullopt);
}

}  // namespace
}  // namespace pelkon
