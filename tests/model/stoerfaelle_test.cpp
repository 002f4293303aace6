// How each back end ends when its peer misbehaves: every fault ends the request with the German text meant
// for it, promptly, with no crash, no unbounded buffer and no child left behind.

#include <gtest/gtest.h>

#include <future>

#include "model/claude.h"
#include "model/lokal.h"
#include "model/gegenstellen.h"
#include "protocol/fehler.h"

namespace pelkon {
namespace {

using namespace test;
using namespace std::chrono_literals;


struct Stoerfall {
  const char* name;
  bool claude;
  json szenario;  // one reply of the scripted server, or the steps of the stand-in claude
  std::string erwartet;
  friend void PrintTo(const Stoerfall& f, std::ostream* o) { *o << f.name; }
};

class Stoerfaelle : public ::testing::TestWithParam<Stoerfall> {};

TEST_P(Stoerfaelle, EndenMitIhremText) {
  const Stoerfall& f = GetParam();
  Ordner heim;
  std::unique_ptr<OllamaSkript> server;
  Anschluss a;
  a.heim = heim.pfad();
  if (f.claude) {
    installiereClaude(heim.pfad(), json::array({f.szenario}));
  } else {
    server = std::make_unique<OllamaSkript>(json::array({f.szenario}));
    a.ollamaPort = server->port;
    a.frist = 1.0;  // stands for the 60 seconds
  }
  const auto d = baueDenker(f.claude ? Denkart::claude : Denkart::lokal, a);
  auto ergebnis = std::async(std::launch::async, [&]() -> std::string {
    try {
      return "(Antwort) " + d->frage("Schritt");
    } catch (const Fehler& e) {
      return e.text();
    } catch (const std::exception& e) {
      return std::string("(fremder Fehler) ") + e.what();
    }
  });
  if (ergebnis.wait_for(10s) != std::future_status::ready) {
    ADD_FAILURE() << "the request does not end";
    d->stopp();
  }
  EXPECT_EQ(ergebnis.get(), f.erwartet);
  d->schluss();
  if (f.claude) {
    int pid = claudePids(heim.pfad()).at(0);
    EXPECT_TRUE(binnen(4s, [&] { return !gibtEs(pid); })) << "child not reaped";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Stoerfaelle,
    ::testing::Values(
        Stoerfall{"Muell", false, json{{"roh", "\x01\x7f}{ nichts ]"}}, unverstaendlich},
        Stoerfall{"Html", false, json{{"html", "<html><body>Bad Gateway</body></html>"}, {"status", 502}},
                  unverstaendlich},
        Stoerfall{"Status500MitJsonFehler", false, json{{"fehler", "out of memory"}, {"status", 500}},
                  "Lokale KI: out of memory"},
        Stoerfall{"Status500OhneJsonFehler", false, json{{"roh", "Internal Server Error"}, {"status", 500}},
                  unverstaendlich},
        Stoerfall{"VerbindungAbgebrochen", false, json{{"abbruch", true}}, laeuftNicht},
        Stoerfall{"KoerperAbgeschnitten", false, json{{"abgeschnitten", R"({"message":{"content":"hal)"}},
                  laeuftNicht},
        // Without a limit this grows until memory runs out, or reads as a time-out.
        Stoerfall{"KoerperOhneEnde", false, json{{"endlos", true}}, unverstaendlich},
        Stoerfall{"AntwortNachDerFrist", false, json{{"warte", 3}, {"text", "zu spät"}}, laeuftNicht},
        Stoerfall{"ClaudeStuerztMittenInDerZeileAb", true, json::array({R"({"type":"result","res)", "absturz"}),
                  claudeWeg},
        Stoerfall{"ClaudeZeileOhneEnde", true, json::array({"endlos"}), claudeWeg},
        Stoerfall{"ClaudeEndetOhneEtwas", true, json::array({"ende"}), claudeWeg}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelkon
