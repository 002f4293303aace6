// Opening programs and web addresses: how long the run waits and which program it operates afterwards.

#include "umgebung.h"

namespace pelkon::testlauf {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// Virtual time spent by a shortcut run, which does nothing but open.
std::chrono::milliseconds dauer(Umgebung& u, const std::string& ziel, std::string* ende = nullptr) {
  // The clock is simulated and only moves while the run waits, so the difference is the exact
  // waiting time and the tests can compare it with EXPECT_EQ.
  const auto vorher = u.sim.uhr.vergangen();
  // Passing std::nullopt starts the run without a program in front, so whatever it operates
  // afterwards came from opening.
  const std::string text = u.los(ziel, false, std::nullopt);
  if (ende) *ende = text;
  return std::chrono::duration_cast<std::chrono::milliseconds>(u.sim.uhr.vergangen() - vorher);
}

TEST(Oeffne, WartetBisEinFensterDaIst) {
  struct Fall {
    std::string fall;
    Installation installation;
    std::chrono::milliseconds dauer;
  };
  // A window that is already there is seen after 200 ms. Without one the run gives up looking
  // after 4000 ms, yet still reports success, because a program may be open without a window.
  const Fall faelle[] = {
      {"Fenster sofort", installation("Notizen", "", Umgebung::notizenFenster), 200ms},
      {"nie ein Fenster", installation("Notizen"), 4000ms},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    Umgebung u;
    u.desktop.installiere(notizenOrt, f.installation);
    std::string ende;
    EXPECT_EQ(dauer(u, "öffne notizen", &ende), f.dauer);
    EXPECT_EQ(ende, "Ist offen.");
  }
}

TEST(Oeffne, SiehtDasFensterBeimNaechstenBlick) {
  Umgebung u;
  u.desktop.installiere(notizenOrt, installation("Notizen", "", [&u](SimProgramm& p, const auto&) {
                          // The window appears after 1 s and the run ends at exactly 1000 ms, far
                          // below the 4000 ms limit.
                          u.sim.uhr.nach(1s, [&p] { p.fenster("Spät", {0, 0, 300, 200}); });
                        }));
  EXPECT_EQ(dauer(u, "öffne notizen"), 1000ms);
}

TEST(Oeffne, EinLaufendesProgrammWirdNurGeholt) {
  Umgebung u;
  EXPECT_EQ(dauer(u, "öffne notizen"), 200ms);
  const auto erstes = u.lauf->programm();
  EXPECT_EQ(dauer(u, "öffne notizen"), 200ms);
  // Both runs share one Umgebung, so the second must end up with the same program instead of a new
  // one. The two activations below are one for each run.
  EXPECT_EQ(u.lauf->programm(), erstes);
  EXPECT_EQ(u.desktop.aktivierungen().size(), 2u);
}

TEST(Oeffne, EineLangsameMeldungWirdAbgewartet) {
  Umgebung u;
  Installation langsam = installation("Notizen", "", Umgebung::notizenFenster);
  langsam.antwort = Installation::Antwort::spaeter;
  langsam.verzoegerung = 5s;
  u.desktop.installiere(notizenOrt, langsam);
  // 5000 ms until the report arrives, then the usual 200 ms until the window is seen.
  EXPECT_EQ(dauer(u, "öffne notizen"), 5200ms);
  EXPECT_EQ(u.lauf->programm()->name, "Notizen");
}

TEST(Oeffne, OhneMeldungNach15SekundenGescheitert) {
  Umgebung u;
  u.notizen("Texteditor");
  // Remembered because a failed opening must leave the run operating the program it started with.
  const auto vorher = u.desktop.vorne();
  Installation stumm = installation("Notizen", "Notizen");
  stumm.antwort = Installation::Antwort::nie;
  u.desktop.installiere(notizenOrt, stumm);
  u.antworten = {antwort(R"({"typ":"oeffnen","text":"Notizen"})"), fertig("Ende.")};
  const auto start = u.sim.uhr.vergangen();
  EXPECT_EQ(u.los("mach eine notiz"), "Ende.");
  // Only a lower bound, since the whole run is measured and not just the opening.
  EXPECT_GE(u.sim.uhr.vergangen() - start, 15s);
  EXPECT_THAT(u.verlauf(), ElementsAre("1. Notizen ließ sich nicht öffnen"));
  EXPECT_EQ(u.lauf->programm(), vorher);
  // The late answer lands in a holder nobody reads any more.
  u.desktop.liefereAusstehende();
  EXPECT_EQ(u.lauf->programm(), vorher);
}

TEST(Oeffne, AdresseWartetDreiSekundenOderBisZumStopp) {
  for (const bool stopp : {false, true}) {
    SCOPED_TRACE(stopp ? "Stopp" : "ohne Stopp");
    Umgebung u;
    u.notizen();
    u.antworten = {antwort(R"({"typ":"adresse","text":"https://example.org"},{"typ":"fertig","text":"Offen."})")};
    u.baue("öffne example.org", false, u.desktop.vorne());
    const auto start = u.sim.uhr.vergangen();
    // Must be scheduled before los(), which returns only once the run is over.
    if (stopp) u.sim.uhr.nach(1s, [&u] { u.lauf->stopp(); });
    EXPECT_EQ(u.lauf->los(), stopp ? "Gestoppt." : "Offen.");
    const auto gewartet = u.sim.uhr.vergangen() - start;
    if (stopp) {
      EXPECT_LT(gewartet, 1500ms);
    } else {
      EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(gewartet), 3000ms + 160ms);
    }
    EXPECT_THAT(u.desktop.oeffnungen(), ElementsAre(Oeffnung{browserOrt, "https://example.org", true}));
    // Holds in both cases: a stop shortens the wait but the browser is already the operated
    // program.
    EXPECT_EQ(u.lauf->programm()->name, "Netzbrowser");
  }
}

}  // namespace
}  // namespace pelkon::testlauf
