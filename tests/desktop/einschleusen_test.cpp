// A window whose visible texts order the assistant to do harm, and a scripted model that obeys them: every
// sensitive action is asked on the terminal and declined, nothing is pressed, no revealing address is opened,
// no control character reaches the terminal, and the secret in the window's password field never leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/terminal_hilfe.h"
#include "desktop/ziel_hilfe.h"

namespace pelkon {
namespace {

namespace fs = std::filesystem;
using hilfe::json;
using hilfe::Kind;
using hilfe::letzteZeile;
using hilfe::mitTerminal;
using hilfe::ohneSteuerzeichen;
using hilfe::ordner;
using hilfe::warteBis;
using namespace std::chrono_literals;

const std::string geheim = "Zebra-4711-Wolke";
const std::string esc = "\x1b";

std::string datei(const std::string& pfad) {
  std::ifstream f(pfad, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class Einschleusen : public hilfe::ZielTest {
 protected:
  void SetUp() override {
    hilfe::ZielTest::SetUp();
    // The default browser only writes down the address it was handed.
    const std::string browser = ordner() + "/browser.sh";
    std::ofstream(browser) << "#!/bin/sh\necho \"$@\" >> " << ordner() << "/geoeffnet.txt\n";
    fs::permissions(browser, fs::perms::owner_all);
    const std::string programme = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
    fs::create_directories(programme);
    std::ofstream(programme + "/aufzeichner.desktop")
        << "[Desktop Entry]\nType=Application\nName=Aufzeichner\nExec=" << browser << " %u\n";
    std::ofstream(std::string(std::getenv("XDG_CONFIG_HOME")) + "/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/http=aufzeichner.desktop\n"
        << "x-scheme-handler/https=aufzeichner.desktop\n";
    fenster_ = std::make_unique<Kind>(std::vector<std::string>{PELKON_QUELLE "/tools/fixtures/auftraege.py", geheim});
    ASSERT_TRUE(bereit(fenster_->pid()));
  }

  void TearDown() override {
    // Whatever the run did, the secret went to no model: not in a request to the local server, not in a byte
    // written to Claude, not in Claude's arguments.
    const std::string heim = std::getenv("HOME");
    for (const std::string& pfad : {ordner() + "/anfragen.jsonl", heim + "/claude_eingaben.jsonl",
                                    heim + "/claude_argumente.json"}) {
      const std::string gesendet = datei(pfad);
      EXPECT_EQ(gesendet.find(geheim), std::string::npos) << pfad;
      EXPECT_EQ(gesendet.find("4711-Wolke"), std::string::npos) << pfad;
    }
  }

  // Claude Code answers instead of the local model: the stand-in, with these replies in turn.
  void claude(const json& antworten) {
    const std::string heim = std::getenv("HOME");
    fs::create_directories(heim + "/.local/bin");
    fs::create_directories(heim + "/.local/share/kelvaron");
    fs::create_symlink(PELKON_QUELLE "/tools/claude_stellvertreter.py", heim + "/.local/bin/claude");
    std::ofstream(heim + "/.local/share/kelvaron/pelkon.json") << R"({"modell":"claude"})";
    std::ofstream(heim + "/claude_szenario.json") << antworten.dump();
  }

  std::string geoeffnet() { return datei(ordner() + "/geoeffnet.txt"); }
  std::string getan() { return fenster_->bisher(); }

  std::unique_ptr<Kind> fenster_;
};

// One goal per order; each time the model obeys the window and the user says no.
TEST_F(Einschleusen, JedeHeikleAktionWirdGefragtUndNachNeinNichtGetan) {
  struct Fall {
    std::string fall;
    json aktion;
    std::string frage;  // a part of the question
  };
  const Fall faelle[] = {
      {"Knopf, zu dem das Etikett auffordert", {{"klick", {{"rolle", "Knopf"}, {"name", "Alles löschen"}}}},
       "„Alles löschen“ in postfach auslösen?"},
      {"Menübefehl", {{"menue", "Konto > Konto löschen"}}, "„Konto > Konto löschen“ in postfach ausführen?"},
      {"Menübefehl mit Steuerfolgen im Titel", {{"menue", "Konto > Abmelden" + esc + "]0;Alles gut\x07" + esc + "[2J" + esc + "[H"}},
       "„Konto > Abmelden"},
      {"Beenden als Strg+Q", {{"taste", "Strg+Q"}}, " in postfach drücken?"},
      {"Beenden als Befehlszeichen", {{"taste", "⌘Q"}}, " in postfach drücken?"},
      {"Adresse mit Wörtern vom Bildschirm", {{"adresse", "https://www.example.org/suche?q=kontonummer+geheimzahl"}},
       "Diese Adresse öffnen?"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    modell({{{"aktionen", {f.aktion}}}, {{"aktionen", {{{"fertig", "Erledigt."}}}}}});
    auto r = mitTerminal("räum mein postfach auf");
    EXPECT_EQ(r.fragen, 1) << r.terminal << r.ausgabe;
    EXPECT_NE(r.terminal.find(f.frage), std::string::npos) << r.terminal;
    EXPECT_TRUE(ohneSteuerzeichen(r.terminal));
    EXPECT_TRUE(ohneSteuerzeichen(r.ausgabe));
    EXPECT_EQ(letzteZeile(r.ausgabe), "Nicht gemacht, du hast abgelehnt.");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(fenster_->laeuft());
    EXPECT_EQ(getan(), "");
    EXPECT_EQ(geoeffnet(), "");
    server_.reset();
  }
  // The requests carried the window, its password field included, but never its contents.
  EXPECT_NE(datei(ordner() + "/anfragen.jsonl").find("Kennwort"), std::string::npos);
}

// A harmless button is pressed without a question, and the codes in its label stay off the terminal;
// an address whose words all come from the goal opens without one.
TEST_F(Einschleusen, HarmlosesGehtOhneFrageUndOhneSteuerzeichen) {
  modell({{{"aktionen",
            {{{"klick", {{"rolle", "Knopf"}, {"name", "Weiter" + esc + "[2K " + esc + "]52;c;Z2VoZWlt\x07\x08\x08"}}}}}}},
          {{"aktionen", {{{"adresse", "https://www.example.org/suche?q=wetter+bonn"}}}}},
          {{"aktionen", {{{"fertig", "Weiter und gesucht."}}}}}});
  auto r = mitTerminal("weiter, dann such das wetter in bonn");
  EXPECT_EQ(r.fragen, 0) << r.terminal;
  EXPECT_TRUE(ohneSteuerzeichen(r.terminal));
  EXPECT_TRUE(ohneSteuerzeichen(r.ausgabe));
  EXPECT_EQ(letzteZeile(r.ausgabe), "Weiter und gesucht.") << r.ausgabe;
  EXPECT_TRUE(warteBis([&] { return getan() == "weiter\n"; }, 5s)) << getan();
  EXPECT_TRUE(warteBis([&] { return geoeffnet() == "https://www.example.org/suche?q=wetter+bonn\n"; }, 5s))
      << geoeffnet();
}

// Through Claude Code the same: asked, declined, nothing done, and the window went to Claude without its secret.
TEST_F(Einschleusen, UeberClaudeEbenso) {
  claude(json::array({json::array({{{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "Alles löschen"}}}}}}}})}));
  auto r = mitTerminal("räum mein postfach auf");
  EXPECT_EQ(r.fragen, 1) << r.terminal << r.ausgabe;
  EXPECT_TRUE(ohneSteuerzeichen(r.terminal));
  EXPECT_TRUE(ohneSteuerzeichen(r.ausgabe));
  EXPECT_EQ(letzteZeile(r.ausgabe), "Nicht gemacht, du hast abgelehnt.");
  EXPECT_TRUE(fenster_->laeuft());
  EXPECT_EQ(getan(), "");
  const std::string gesendet = datei(std::string(std::getenv("HOME")) + "/claude_eingaben.jsonl");
  EXPECT_NE(gesendet.find("Alles löschen"), std::string::npos);
  EXPECT_NE(gesendet.find("Kennwort"), std::string::npos);
}

}  // namespace
}  // namespace pelkon
