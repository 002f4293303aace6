// The pauses after actions: over once the program has shown its change and gone quiet, never longer
// than the fixed pause, which stays where the program cannot be watched.

#include <chrono>

#include "umgebung.h"

namespace pelkon::testlauf {
namespace {

using namespace std::chrono_literals;
using Dauer = VirtuelleUhr::Dauer;

// Virtual time from the first model request to the second, with one action in the first reply.
Dauer zwischenAnfragen(Umgebung& u, const std::string& aktion) {
  std::vector<Dauer> zeiten;
  std::vector<std::string> antworten = {antwort(aktion), fertig("Ende.")};
  u.modell = [&](bool, const std::string&) {
    zeiten.push_back(u.sim.uhr.vergangen());
    return antworten.at(zeiten.size() - 1);
  };
  EXPECT_EQ(u.los("mach was"), "Ende.");
  EXPECT_EQ(zeiten.size(), 2u);
  return zeiten.size() == 2 ? zeiten[1] - zeiten[0] : Dauer{};
}

TEST(Ruhe, EndetWennDasProgrammSeineAenderungGezeigtHat) {
  struct Fall {
    std::string aktion;
    Dauer fest;   // the fixed pauses after it
    Dauer ruhig;  // what is left of them when the program signals its change at once
  };
  const Fall faelle[] = {
      {R"({"typ":"klick","id":1})", 300ms + 160ms, 50ms},
      {R"({"typ":"menue","text":"Neu"})", 350ms + 160ms, 50ms},
      {R"({"typ":"taste","text":"Cmd + N"})", 300ms + 160ms, 50ms},
      // Focusing the field before typing keeps its pause; typing ends its own after a longer quiet.
      {R"({"typ":"tippen","id":3,"text":"Milch"})", 120ms + 250ms + 160ms, 120ms + 200ms},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.aktion);
    // Not watched: the fixed pauses, as they are.
    Dauer fest, gemeldet;
    {
      Umgebung u;
      u.notizen();
      fest = zwischenAnfragen(u, f.aktion);
    }
    // A program that signals its change ends each pause a moment after it.
    {
      Umgebung u;
      u.notizen().meldetAenderungen();
      gemeldet = zwischenAnfragen(u, f.aktion);
    }
    EXPECT_GE(fest, f.fest);
    EXPECT_LE(gemeldet, fest - f.fest + f.ruhig);
  }
}

TEST(Ruhe, WartetAufSpaetereAenderungenUndHoechstensDieFestePause) {
  // The change goes on 30 ms after the click: the pause waits for it to end.
  {
    Umgebung u;
    SimProgramm& p = u.notizen().meldetAenderungen();
    u.ok->aktion(Handlung::druecken, [&] { u.sim.uhr.nach(30ms, [&] { p.aendert(); }); });
    const Dauer d = zwischenAnfragen(u, R"({"typ":"klick","id":1})");
    EXPECT_GE(d, 30ms + 50ms);
    EXPECT_LT(d, 300ms + 160ms);
  }
  // A program that never goes quiet (an animation) costs the fixed pause, not more.
  {
    Umgebung u;
    SimProgramm& p = u.notizen().meldetAenderungen();
    std::function<void()> weiter = [&] {
      p.aendert();
      u.sim.uhr.nach(20ms, weiter);
    };
    u.ok->aktion(Handlung::druecken, [&] { weiter(); });
    Umgebung ohne;
    ohne.notizen();
    const Dauer fest = zwischenAnfragen(ohne, R"({"typ":"klick","id":1})");
    EXPECT_EQ(zwischenAnfragen(u, R"({"typ":"klick","id":1})"), fest);
  }
}

}  // namespace
}  // namespace pelkon::testlauf
