// The Claude client against the stand-in program, started exactly as the real one would be.

#include <gtest/gtest.h>

#include <future>
#include <system_error>
#include <thread>

#include "model/claude.h"
#include "model/lokal.h"
#include "model/gegenstellen.h"
#include "protocol/fehler.h"
#include "protocol/regeln.h"

namespace pelkon {
namespace {

using namespace test;
using namespace std::chrono_literals;

class ClaudeTest : public ::testing::Test {
 protected:
  Ordner heim;
  Anschluss anschluss() const {
    Anschluss a;
    a.heim = heim.pfad();
    return a;
  }
  // Turns the outcome into a string that can be compared and handed over from another thread. A
  // request that succeeds yields a text that no test expects, so a missing error fails as well.
  // Exceptions other than Fehler pass through.
  std::string fehlerText(Denker& d, const std::string& prompt = "Schritt") {
    try {
      d.frage(prompt);
    } catch (const Fehler& f) {
      return f.text();
    }
    return "(kein Fehler)";
  }
  // Compares the content instead of just asking whether the file is there, so a failure prints
  // what it says.
  void keinStartfehler() { EXPECT_EQ(leseDatei(heim / "claude_fehler.txt"), ""); }
};

TEST_F(ClaudeTest, StartetMitGenauemAufrufUndSendetEineNachrichtJeZeile) {
  installiereClaude(heim.pfad(), json::array({json::array({json{{"ergebnis", "eins"}}})}));
  // A value with characters outside ASCII, set only in this process, shows that the environment is
  // handed on byte for byte.
  setenv("PELKON_MARKE", "„von oben“", 1);
  ClaudeDenker d(anschluss());
  EXPECT_EQ(d.frage("Öffne „Notizen“\nbitte"), "eins");
  keinStartfehler();

  // The child's environment is this one's, with exactly two variables set.
  json erwartet = json::object();
  for (const auto& eintrag : umgebung()) {
    // Splits at the first equals sign, since a value may contain more of them: "A=b=c" becomes the
    // name A with the value "b=c".
    auto gleich = eintrag.find('=');
    erwartet[eintrag.substr(0, gleich)] = eintrag.substr(gleich + 1);
  }
  // PATH is replaced, not extended: whatever this process had in it must not reach the child.
  erwartet["PATH"] = heim.pfad() + "/.local/node/bin:/opt/homebrew/bin:/usr/bin:/bin";
  erwartet["MAX_THINKING_TOKENS"] = "0";
  json bekommen = json::parse(leseDatei(heim / "claude_umgebung.json"));
  if (!erwartet.contains("LC_CTYPE")) bekommen.erase("LC_CTYPE");  // python may add it on its own
  // Comparing whole objects also fails on a variable too many, not only on a missing or changed
  // one.
  EXPECT_EQ(bekommen, erwartet);
  EXPECT_EQ(bekommen["PELKON_MARKE"], "„von oben“");
  unsetenv("PELKON_MARKE");

  json argumente = json::parse(leseDatei(heim / "claude_argumente.json"));
  // The indexes below rely on this size, so a wrong count has to end the test here.
  ASSERT_EQ(argumente.size(), 16u);
  EXPECT_EQ(argumente[9], "");
  EXPECT_EQ(argumente[11], "");
  EXPECT_EQ(argumente[15].get<std::string>(), std::string(regeln));

  auto eingaben = jsonZeilen(heim / "claude_eingaben.jsonl");
  ASSERT_EQ(eingaben.size(), 1u);
  // Compared as parsed JSON, so the order of keys and the spacing are free.
  EXPECT_EQ(eingaben[0], json::parse(R"({"type":"user","message":{"role":"user","content":[
              {"type":"text","text":"Öffne „Notizen“\nbitte"}]}})"));
  // One line per message: the line feed inside the prompt is escaped.
  std::string roh = leseDatei(heim / "claude_eingaben.jsonl");
  EXPECT_EQ(std::count(roh.begin(), roh.end(), '\n'), 1);
  d.schluss();
}

// One scenario for a single request. PrintTo makes the test framework show the name in its
// messages instead of a dump of the whole struct.
struct Lesefall {
  const char* name;
  json schritte;
  std::string erwartet;  // the reply, or the error text after "!"
  friend void PrintTo(const Lesefall& f, std::ostream* o) { *o << f.name; }
};

class ClaudeLesen : public ClaudeTest, public ::testing::WithParamInterface<Lesefall> {};

TEST_P(ClaudeLesen, LiestBisZurErgebniszeile) {
  installiereClaude(heim.pfad(), json::array({GetParam().schritte}));
  ClaudeDenker d(anschluss());
  // The mark is cut off before comparing: "!Claude: Fehler" expects a thrown Fehler with the text
  // "Claude: Fehler".
  if (GetParam().erwartet.starts_with("!"))
    EXPECT_EQ(fehlerText(d), GetParam().erwartet.substr(1));
  else
    EXPECT_EQ(d.frage("Schritt"), GetParam().erwartet);
  keinStartfehler();
  d.schluss();
}

// The rules these cases hold: a complete line of type "result" ends the reading, and lines that
// are no JSON, no object or of another type are skipped. A result that is null or no string reads
// as empty text. is_error counts only as a real boolean, so the string "true" still gives the
// reply. A last line without its line feed is not a line, even if its JSON is complete.
INSTANTIATE_TEST_SUITE_P(
    Faelle, ClaudeLesen,
    ::testing::Values(
        // "ü" is c3 bc: the line is torn inside the character and arrives in three reads.
        Lesefall{"MitteImZeichenGeteilt",
                 json::array({R"({"type":"result","is_error":false,"result":"Gr)", json{{"hex", "c3"}},
                              json{{"pause", 0.1}}, json{{"hex", "bc"}}, json{{"pause", 0.1}}, "\u00dfe\"}\n"}),
                 "Grüße"},
        Lesefall{"ZweiZeilenInEinemStueck",
                 json::array({"{\"type\":\"system\",\"result\":\"nein\"}\n{\"type\":\"result\",\"result\":\"ja\"}\n"}),
                 "ja"},
        Lesefall{"FremdeZeilenDavor",
                 json::array({"kein json\n\n[1,2]\n{\"type\":5}\n{\"type\":\"assistant\"}\n",
                              json{{"ergebnis", "ok"}}}),
                 "ok"},
        Lesefall{"ErgebnisUnveraendert", json::array({json{{"ergebnis", "  Text {\"aktionen\":[]} \n"}}}),
                 "  Text {\"aktionen\":[]} \n"},
        Lesefall{"ErgebnisOhneText", json::array({json{{"ergebnis", nullptr}}}), ""},
        Lesefall{"ErgebnisKeinString",
                 json::array({json{{"zeile", {{"type", "result"}, {"result", 5}}}}}), ""},
        Lesefall{"FehlerMitText", json::array({json{{"ergebnis", "Kontingent erschöpft"}, {"fehler", true}}}),
                 "!Claude: Kontingent erschöpft"},
        Lesefall{"FehlerOhneText", json::array({json{{"ergebnis", nullptr}, {"fehler", true}}}), "!Claude: Fehler"},
        Lesefall{"IsErrorKeinBoolean",
                 json::array({json{{"zeile", {{"type", "result"}, {"is_error", "true"}, {"result", "x"}}}}}), "x"},
        Lesefall{"EndeOhneErgebnis", json::array({"{\"type\":\"system\"}\n", "ende"}),
                 "!Claude hat die Verbindung beendet."},
        Lesefall{"EndeMitHalberZeile", json::array({"{\"type\":\"result\",\"result\":\"x\"}", "ende"}),
                 "!Claude hat die Verbindung beendet."}),
    [](const auto& info) { return std::string(info.param.name); });

// The first output holds the line for "eins" and the beginning of the next line. That rest must
// survive the return of the first request, because the second one sends only "result":"zwei"} and
// the two halves make a line only together.
TEST_F(ClaudeTest, BytesNachDerErgebniszeileGehoerenZurNaechstenAnfrage) {
  installiereClaude(heim.pfad(),
                    json::array({json::array({"{\"type\":\"result\",\"result\":\"eins\"}\n{\"type\":\"result\","}),
                                 json::array({"\"result\":\"zwei\"}\n"}), json::array({json{{"ergebnis", "drei"}}})}));
  ClaudeDenker d(anschluss());
  EXPECT_EQ(d.frage("a"), "eins");
  EXPECT_EQ(d.frage("b"), "zwei");
  EXPECT_EQ(d.frage("c"), "drei");
  EXPECT_EQ(claudePids(heim.pfad()).size(), 1u) << "every step goes to the same child";
  EXPECT_EQ(jsonZeilen(heim / "claude_eingaben.jsonl").size(), 3u);
  d.schluss();
}

// The same client is asked twice, so a failed search must not be remembered.
TEST_F(ClaudeTest, OhneProgrammStartetNichtsUndVersuchtEsBeimNaechstenMalWieder) {
  ClaudeDenker d(anschluss());
  EXPECT_EQ(fehlerText(d), "Claude Code ist nicht installiert.");
  installiereClaude(heim.pfad(), json::array({json::array({json{{"ergebnis", "da"}}})}));
  EXPECT_EQ(d.frage("x"), "da");
  d.schluss();
}

TEST_F(ClaudeTest, NimmtDenErstenAusfuehrbarenOrt) {
  // Not executable at the first place: the second one answers.
  schreibeDatei(heim / ".local/node/bin/claude", "#!/bin/sh\necho falsch\n");
  // The file above was written without the execute bit, so the search has to pass over it and go
  // on to this one.
  installiereClaude(heim.pfad(), json::array({json::array({json{{"ergebnis", "zweiter Ort"}}})}));
  ClaudeDenker d(anschluss());
  EXPECT_EQ(d.frage("x"), "zweiter Ort");
  d.schluss();

  // An executable at the first place wins.
  Ordner heim2;
  installiereClaude(heim2.pfad(), json::array({json::array({json{{"ergebnis", "erster Ort"}}})}), "/.local/node/bin/claude");
  fs::create_directories(heim2 / ".local/bin");
  schreibeDatei(heim2 / ".local/bin/claude", "#!/bin/sh\nexit 1\n");
  // With the execute bit set this is a real candidate too, and it exits with an error. Only the
  // order of the places can make the answer come out right.
  fs::permissions(heim2 / ".local/bin/claude", fs::perms::owner_all);
  Anschluss a;
  a.heim = heim2.pfad();
  ClaudeDenker d2(a);
  EXPECT_EQ(d2.frage("x"), "erster Ort");
  d2.schluss();
}

// The system's own description is English; the user reads German.
TEST_F(ClaudeTest, StartfehlerIstEinDeutscherText) {
  // Executable, but neither a binary nor a script with a #! line: the search accepts it and the
  // start itself fails.
  schreibeDatei(heim / ".local/bin/claude", "kein Programm");
  fs::permissions(heim / ".local/bin/claude", fs::perms::owner_all);
  ClaudeDenker d(anschluss());
  EXPECT_EQ(fehlerText(d), "Claude Code ließ sich nicht starten.");
}

TEST_F(ClaudeTest, SchreibenAnEinBeendetesKindIstEinFehlerUndKeinAbsturz) {
  installiereClaude(heim.pfad(), json::array({json::array({"ende"})}));
  ClaudeDenker d(anschluss());
  EXPECT_EQ(fehlerText(d), "Claude hat die Verbindung beendet.");
  int pid = claudePids(heim.pfad()).at(0);
  // Until the child is gone its end of the pipe may still be open, and the next write could
  // succeed. The wait makes sure that the second request meets a dead child.
  ASSERT_TRUE(binnen(3s, [&] { return !gibtEs(pid); }));
  // A broken pipe, told in the words of the child having gone.
  EXPECT_EQ(fehlerText(d, std::string(1 << 20, 'x')), "Claude hat die Verbindung beendet.");
  d.schluss();
}

struct Haengefall {
  const char* name;
  json schritte;
  friend void PrintTo(const Haengefall& f, std::ostream* o) { *o << f.name; }
};

class ClaudeStopp : public ClaudeTest, public ::testing::WithParamInterface<Haengefall> {};

TEST_P(ClaudeStopp, SchlussAusEinemAnderenThreadBeendetDasWartenUndLaesstKeinKind) {
  installiereClaude(heim.pfad(), json::array({GetParam().schritte}));
  ClaudeDenker d(anschluss());
  std::string ergebnis;
  std::chrono::steady_clock::time_point gestoppt;
  // The request blocks in this thread while the test thread calls schluss(). The string is shared
  // without a lock, so it may be read only after join().
  std::thread arbeiter([&] { ergebnis = fehlerText(d); });
  // The file appears once the request has reached the child. Stopping earlier would test the start
  // instead of the wait.
  ASSERT_TRUE(binnen(5s, [&] { return fs::exists(heim / "claude_eingaben.jsonl"); }));
  std::this_thread::sleep_for(200ms);  // the child is now in its wait
  gestoppt = std::chrono::steady_clock::now();
  d.schluss();
  arbeiter.join();
  // The waiting request must return within a second even if the child ignores SIGTERM. The child
  // itself may take longer to go, which is why the checks below wait up to 4 s.
  EXPECT_LT(std::chrono::steady_clock::now() - gestoppt, 1s);
  EXPECT_EQ(ergebnis, "Claude hat die Verbindung beendet.");

  int pid = claudePids(heim.pfad()).at(0);
  EXPECT_TRUE(binnen(4s, [&] { return !gibtEs(pid); })) << "child not reaped";
  EXPECT_TRUE(binnen(1s, [&] { return !gruppeLebt(pid); })) << "its group lives on";
  // Only the scenarios that start a further process leave this file, which holds its pid. That
  // process must end too, even where it has left the child's group and a signal to the group does
  // not reach it.
  if (fs::exists(heim / "claude_enkel")) {
    int enkel = std::stoi(leseDatei(heim / "claude_enkel"));
    EXPECT_TRUE(binnen(3s, [&] { return !gibtEs(enkel); })) << "what the child started lives on, or is not reaped";
  }
  d.schluss();  // again: harmless
}

// The two kinds that escape, fluechtling and daemon, are each paired with a child that merely
// hangs and with one that ignores SIGTERM, since the child's end takes a different course in the
// two.
INSTANTIATE_TEST_SUITE_P(Faelle, ClaudeStopp,
                         ::testing::Values(Haengefall{"Haengt", json::array({"haengen"})},
                                           Haengefall{"IgnoriertSigterm", json::array({"stur"})},
                                           Haengefall{"MitEnkel", json::array({"enkel", "stur"})},
                                           Haengefall{"MitFluechtling", json::array({"fluechtling", "haengen"})},
                                           Haengefall{"SturMitFluechtling", json::array({"fluechtling", "stur"})},
                                           Haengefall{"MitDaemon", json::array({"daemon", "haengen"})},
                                           Haengefall{"SturMitDaemon", json::array({"daemon", "stur"})}),
                         [](const auto& info) { return std::string(info.param.name); });

// Out of the child's group and handed to this process when the child died: it goes with the child.
TEST_F(ClaudeTest, EinFluechtlingEndetMitDemAbgestuerztenKind) {
  installiereClaude(heim.pfad(), json::array({json::array({"fluechtling", "absturz"})}));
  ClaudeDenker d(anschluss());
  // It holds the child's output open: while it lives, the request does not end.
  auto text = std::async(std::launch::async, [&] { return fehlerText(d); });
  ASSERT_TRUE(binnen(5s, [&] { return fs::exists(heim / "claude_enkel"); }));
  int enkel = std::stoi(leseDatei(heim / "claude_enkel"));
  // If the request still hangs, killing the leftover process closes the output it holds, so get()
  // below can return and the test fails instead of blocking for good.
  if (text.wait_for(5s) != std::future_status::ready) {
    ADD_FAILURE() << "the request waits for what the child left behind";
    kill(enkel, SIGKILL);
  }
  EXPECT_EQ(text.get(), "Claude hat die Verbindung beendet.");
  d.schluss();
  EXPECT_TRUE(binnen(3s, [&] { return !gibtEs(enkel); })) << "lives on, or is not reaped";
}

TEST_F(ClaudeTest, AuchOhneSchlussUeberlebtKeinKindSeinenDenker) {
  installiereClaude(heim.pfad(), json::array({json::array({json{{"ergebnis", "eins"}}}), json::array({"stur"})}));
  {
    // The inner scope ends the client without schluss(), so its destructor alone has to see to the
    // child.
    ClaudeDenker d(anschluss());
    EXPECT_EQ(d.frage("x"), "eins");
  }
  int pid = claudePids(heim.pfad()).at(0);
  EXPECT_TRUE(binnen(4s, [&] { return !gibtEs(pid); }));
}

TEST_F(ClaudeTest, NachSchlussStartetDieNaechsteAnfrageEinNeuesKind) {
  // After the answer the first child sends the beginning of another result, with the text "alt"
  // and an open string at its end.
  installiereClaude(heim.pfad(), json::array({json::array(
                                    {"{\"type\":\"result\",\"result\":\"eins\"}\n{\"type\":\"result\",\"result\":\"alt\",\"x\":\""})}));
  ClaudeDenker d(anschluss());
  EXPECT_EQ(d.frage("a"), "eins");
  d.schluss();
  d.schluss();
  // The new child opens with exactly the characters that would close the torn line. Were the old
  // rest still in the buffer, the two would join into a valid result and the answer would be
  // "alt". Alone they are no JSON and are skipped, so "zwei" follows.
  schreibeDatei(heim / "claude_szenario.json", json::array({json::array({"\"}\n", json{{"ergebnis", "zwei"}}})}).dump());
  // The torn line of the first child must not spoil the answer of the second.
  EXPECT_EQ(d.frage("b"), "zwei");
  EXPECT_EQ(claudePids(heim.pfad()).size(), 2u);
  d.schluss();
}

TEST_F(ClaudeTest, NachEinemStoppStartetKeinKindMehr) {
  installiereClaude(heim.pfad(), json::array({json::array({json{{"ergebnis", "eins"}}})}));
  ClaudeDenker d(anschluss());
  // Unlike schluss(), after which the next request may start a new child, stopp() is final for
  // this client, even when no child has run yet.
  d.stopp();
  // A request that comes after the stop, however late, starts nothing.
  EXPECT_EQ(fehlerText(d), "Claude hat die Verbindung beendet.");
  EXPECT_TRUE(claudePids(heim.pfad()).empty());
}

TEST(DenkerSkript, ErsetztBeideWegeUndReichtFehlerDurch) {
  std::vector<std::pair<bool, std::string>> gefragt;
  int schluesse = 0;
  Anschluss a;
  // The flag tells the script which way was asked, true for Claude. The call is recorded before
  // the throw, so the failing prompt appears in the list as well.
  a.skript = [&](bool claude, const std::string& prompt) {
    gefragt.emplace_back(claude, prompt);
    if (prompt == "kaputt") throw Fehler("Skriptfehler");
    return "Antwort " + prompt;
  };
  a.skriptSchluss = [&] { ++schluesse; };
  const auto lokal = baueDenker(Denkart::lokal, a), claude = baueDenker(Denkart::claude, a);
  EXPECT_EQ(lokal->frage("a"), "Antwort a");
  EXPECT_EQ(claude->frage("b"), "Antwort b");
  EXPECT_EQ(claude->frage("c"), "Antwort c");
  EXPECT_THROW(lokal->frage("kaputt"), Fehler);
  EXPECT_EQ(gefragt, (std::vector<std::pair<bool, std::string>>{{false, "a"}, {true, "b"}, {true, "c"}, {false, "kaputt"}}));
  claude->schluss();
  // Counts the one schluss() on the Claude way: neither building the two clients nor their
  // requests, the failed one included, may call the hook.
  EXPECT_EQ(schluesse, 1);
}

TEST(DenkerLokal, StartetNieEinKind) {
  Ordner heim;
  installiereClaude(heim.pfad(), json::array());
  Anschluss a;
  a.heim = heim.pfad();
  a.ollamaPort = 1;  // nothing listens there
  LokalerDenker d(a);
  EXPECT_THROW(d.frage("x"), Fehler);
  d.schluss();
  EXPECT_FALSE(fs::exists(heim / "claude_pids"));
}

}  // namespace
}  // namespace pelkon
