// A stop during a real model request ends the run as stopped, on the simulated desktop.

#include <gtest/gtest.h>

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
std::pair<std::string, std::chrono::steady_clock::duration> stoppeWaehrendDerAnfrage(Lauf& lauf,
                                                                                    std::function<bool()> angekommen) {
  std::string ende;
  std::chrono::steady_clock::time_point zurueck;
  std::thread arbeiter([&] {
    ende = lauf.los();
    zurueck = std::chrono::steady_clock::now();
  });
  EXPECT_TRUE(binnen(5s, angekommen));
  std::this_thread::sleep_for(200ms);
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
  Lauf lauf(t.sim.plattform, t.katalog, "was steht hier?", true, t.app, a);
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
  Lauf lauf(t.sim.plattform, t.katalog, "drück OK", false, t.app, a);
  auto [ende, dauer] = stoppeWaehrendDerAnfrage(lauf, [&] { return !server.anfragen().empty(); });
  EXPECT_EQ(ende, "Gestoppt.");
  // The reply names the button of this listing; only the stop keeps it from being pressed.
  EXPECT_NE(server.anfragen().at(0)["body"]["messages"][1]["content"].get<std::string>().find("1 Knopf „OK“"),
            std::string::npos);
  EXPECT_EQ(t.ok->gedrueckt(), 0);
  EXPECT_LT(dauer, 3s);
}

}  // namespace
}  // namespace pelkon
