// A stop during a real model request ends the run as stopped, on the simulated desktop.

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "input/katalog.h"
#include "model/gegenstellen.h"
#include "platform/sim/sim.h"
#include "run/lauf.h"

namespace pelkon {
namespace {

using namespace test;
using namespace std::chrono_literals;

struct Tisch {
  SimPlattform sim;
  Katalog katalog{sim.katalog};
  SimElement* ok = nullptr;
  Programm app;

  Tisch() {
    SimProgramm& p = sim.desktop.programm("Notizen", 4711);
    ok = &p.fenster("Einkauf", {0, 0, 800, 600}).knopf("OK", {10, 10, 80, 30});
    app = *sim.desktop.vorne();
  }
};

// Stops the run from this thread once `angekommen` holds; returns the final text and how long the stop took.
std::pair<std::string, std::chrono::steady_clock::duration> stoppeWaehrendDerAnfrage(
    Lauf& lauf, std::function<bool()> angekommen, std::chrono::milliseconds pause = 200ms) {
  std::string ende;
  std::chrono::steady_clock::time_point zurueck;
  std::thread arbeiter([&] {
    ende = lauf.los();
    zurueck = std::chrono::steady_clock::now();
  });
  EXPECT_TRUE(binnen(5s, angekommen));
  std::this_thread::sleep_for(pause);
  auto gestoppt = std::chrono::steady_clock::now();
  lauf.stopp();
  arbeiter.join();
  return {ende, zurueck - gestoppt};
}

TEST(LaufStopp, WaehrendEinerClaudeAnfrage) {
  Tisch t;
  Ordner heim;
  installiereClaude(heim.pfad(), json::array({json::array({"haengen"})}));
  Anschluss a;
  a.heim = heim.pfad();
  Lauf lauf(t.sim.plattform, t.katalog, "was steht hier?", denkerwahl(true, a), t.app);
  auto [ende, dauer] = stoppeWaehrendDerAnfrage(lauf, [&] { return fs::exists(heim / "claude_eingaben.jsonl"); });
  EXPECT_EQ(ende, "Gestoppt.");
  EXPECT_LT(dauer, 1s);
  int pid = claudePids(heim.pfad()).at(0);
  EXPECT_TRUE(binnen(3s, [&] { return !gibtEs(pid); }));
}

TEST(LaufStopp, WaehrendEinerLokalenAnfrageWirdDieAntwortNichtMehrAusgefuehrt) {
  Tisch t;
  OllamaSkript server(json::array({json{{"warte", 1}, {"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "OK"}}}}}}}}));
  Anschluss a;
  a.ollamaPort = server.port;
  Lauf lauf(t.sim.plattform, t.katalog, "drück OK", denkerwahl(false, a), t.app);
  auto [ende, dauer] = stoppeWaehrendDerAnfrage(lauf, [&] { return !server.anfragen().empty(); });
  EXPECT_EQ(ende, "Gestoppt.");
  // The reply names the button of this listing; only the stop keeps it from being pressed.
  EXPECT_NE(server.anfragen().at(0)["body"]["messages"][1]["content"].get<std::string>().find("1 Knopf „OK“"),
            std::string::npos);
  EXPECT_EQ(t.ok->gedrueckt(), 0);
  EXPECT_LT(dauer, 3s);
}

// Many stops in a row and side by side: a Claude child that hangs after starting something outside its
// group, and a local model that takes its time. Afterwards nothing of them is left, not even a zombie.
// Ten stops side by side: a sanitizer slows every thread several times over, and ten children start at once.
// A stop that waited for its hanging child would not end at all.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr auto zehnZugleich = 3s;
#else
constexpr auto zehnZugleich = 1s;
#endif

TEST(LaufStopp, HundertMalLaesstKeinenProzessZurueck) {
  constexpr int runden = 100, nebeneinander = 10;
  std::mutex schloss;
  std::vector<int> gestartet;  // the children and what they started outside their group
  for (int runde = 0; runde < runden; runde += nebeneinander) {
    std::vector<std::thread> laeufe;
    for (int i = 0; i < nebeneinander; ++i)
      laeufe.emplace_back([&] {
        Tisch t;
        Ordner heim;
        installiereClaude(heim.pfad(), json::array({json::array({"fluechtling", "haengen"})}));
        Anschluss a;
        a.heim = heim.pfad();
        Lauf lauf(t.sim.plattform, t.katalog, "was steht hier?", denkerwahl(true, a), t.app);
        auto [ende, dauer] =
            stoppeWaehrendDerAnfrage(lauf, [&] { return fs::exists(heim / "claude_enkel"); }, 0ms);
        EXPECT_EQ(ende, "Gestoppt.");
        EXPECT_LT(dauer, zehnZugleich);
        std::lock_guard l(schloss);
        gestartet.push_back(std::stoi(leseDatei(heim / "claude_enkel")));
        for (int pid : claudePids(heim.pfad())) gestartet.push_back(pid);
      });
    for (auto& l : laeufe) l.join();
  }

  OllamaSkript server(json{{"antworten", json::array()}, {"sonst", {{"warte", 30}, {"text", "zu spät"}}}});
  auto laengster = std::chrono::steady_clock::duration::zero();
  for (size_t i = 0; i < runden; ++i) {
    Tisch t;
    Anschluss a;
    a.ollamaPort = server.port;
    Lauf lauf(t.sim.plattform, t.katalog, "was steht hier?", denkerwahl(false, a), t.app);
    auto [ende, dauer] = stoppeWaehrendDerAnfrage(lauf, [&] { return server.anfragen().size() > i; }, 0ms);
    EXPECT_EQ(ende, "Gestoppt.");
    laengster = std::max(laengster, dauer);
  }
  EXPECT_LT(laengster, 1s);

  std::vector<std::string> uebrig;
  EXPECT_TRUE(binnen(5s, [&] {
    uebrig = nachkommen(server.kind->pid());
    for (int pid : gestartet)
      if (gibtEs(pid)) uebrig.push_back(std::to_string(pid) + " (anywhere)");
    return uebrig.empty();
  })) << ::testing::PrintToString(uebrig);
}

// The stop does not wait for a slow model: the request in flight ends with it.
TEST(LaufStopp, WaehrendEinerLangsamenLokalenAnfrageSofort) {
  Tisch t;
  OllamaSkript server(json::array({json{{"warte", 30}, {"text", "zu spät"}}}));
  Anschluss a;
  a.ollamaPort = server.port;
  Lauf lauf(t.sim.plattform, t.katalog, "was steht hier?", denkerwahl(false, a), t.app);
  auto [ende, dauer] = stoppeWaehrendDerAnfrage(lauf, [&] { return !server.anfragen().empty(); });
  EXPECT_EQ(ende, "Gestoppt.");
  EXPECT_LT(dauer, 500ms);
}

}  // namespace
}  // namespace pelkon
