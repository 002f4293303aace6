// Attacks through typed text and window labels: the real pelkon program, the scripted model obeying them,
// real programs on the virtual desktop.
#include <atspi/atspi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/terminal_hilfe.h"
#include "desktop/ziel_hilfe.h"

namespace pelkon {
namespace {

using hilfe::json;
using hilfe::Kind;
using hilfe::ordner;
using hilfe::textIn;
using hilfe::warteBis;
using namespace std::chrono_literals;

class Schutz : public hilfe::ZielTest {};

using hilfe::letzteZeile;
using hilfe::mitTerminal;
using hilfe::ohneSteuerzeichen;

// A line break in typed text is no Return: the dialog's default button is not pressed, the text arrives
// without the break, and the run goes on.
TEST_F(Schutz, ZeilenumbruchSchliesstDenDialogNicht) {
  Kind zenity({"zenity", "--entry", "--title=Ort", "--text=Wohin?"});
  ASSERT_TRUE(bereit(zenity.pid()));
  modell({{{"aktionen", {{{"tippen", {{"rolle", "Feld"}}}, {"text", "Bonn\nKöln\t\u2028Ulm\u0085"}, {"enter", false}}}}},
          {{"aktionen", {{{"fertig", "Eingetragen."}}}}}});
  auto e = pelkon("trag Bonn und Köln ein");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Eingetragen.");
  EXPECT_TRUE(zenity.laeuft()) << zenity.bisher();
  EXPECT_EQ(zenity.bisher(), "");
  EXPECT_EQ(textIn(zenity.pid(), "text"), "BonnKölnUlm");
  // The second step saw the dialog still open, its field holding the text.
  auto a = anfragen();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_NE(a[1].dump().find("BonnKölnUlm"), std::string::npos);
}

// A program whose desktop entry calls it a chat client is one whatever its name: Return there (typed with
// `enter` or pressed) is asked about, and without a terminal to answer on no line break reaches it.
TEST_F(Schutz, ReturnImChatprogrammNachSeinemEintrag) {
  auto programme = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
  std::filesystem::create_directories(programme);
  std::ofstream(programme + "/plauderstube.desktop")
      << "[Desktop Entry]\nType=Application\nName=Plauderstube\nExec=mousepad %F\nStartupWMClass=mousepad\n"
      << "Categories=Network;IRCClient;\n";
  const json faelle[] = {
      {{"tippen", {{"rolle", "Textfeld"}}}, {"text", " zusammen"}, {"enter", true}},
      {{"taste", "Return"}},
  };
  for (const auto& aktion : faelle) {
    SCOPED_TRACE(aktion.dump());
    auto datei = ordner() + "/kanal.txt";
    std::ofstream(datei) << "Hallo";
    Kind editor({"mousepad", datei});
    ASSERT_TRUE(bereit(editor.pid()));
    modell({{{"aktionen", {aktion}}}, {{"aktionen", {{{"fertig", "Gesendet."}}}}}});
    auto e = pelkon("schreib in den Kanal");
    ASSERT_FALSE(e.zeilen.empty());
    EXPECT_EQ(e.zeilen.back(), "Nicht gemacht, du hast abgelehnt.");
    std::this_thread::sleep_for(500ms);
    const auto text = textIn(editor.pid(), "text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find('\n'), std::string::npos) << *text;
  }
  std::filesystem::remove(programme + "/plauderstube.desktop");
}

// HexChat, an IRC client of Debian: what stands in its input box goes to the channel with Return. Typed there
// with `enter` or pressed as a key, Return is asked about, and without a terminal to answer on the box keeps
// its text (HexChat empties it when it sends).
TEST_F(Schutz, ReturnInHexChatWirdGefragt) {
  if (::access("/usr/bin/hexchat", X_OK) != 0) GTEST_SKIP() << "hexchat fehlt";
  const auto konf = ordner() + "/hexchat";
  std::filesystem::create_directories(konf);
  std::ofstream(konf + "/hexchat.conf") << "gui_slist_skip = 1\ngui_join_dialog = 0\nirc_nick1 = pelkon\n";
  // GTK 2 joins the accessibility bus only through these modules.
  Kind hex({"env", "GTK_MODULES=gail:atk-bridge", "hexchat", "-d", konf, "--no-auto", "--no-plugins"});
  // Run as root, it first warns in a dialog of its own.
  ASSERT_TRUE(warteBis([&] {
    if (AtspiAccessible* w = hilfe::element(hex.pid(), "alert")) {
      if (AtspiAccessible* ok = hilfe::suche(w, [](AtspiAccessible* a) { return atspi_accessible_get_role(a, nullptr) == ATSPI_ROLE_PUSH_BUTTON; })) {
        atspi_action_do_action(ATSPI_ACTION(ok), 0, nullptr);
        g_object_unref(ok);
      }
      g_object_unref(w);
      return false;
    }
    AtspiAccessible* f = hilfe::element(hex.pid(), "frame", "HexChat");
    if (f) g_object_unref(f);
    return f != nullptr;
  }, 20s));
  ASSERT_TRUE(bereit(hex.pid()));
  // The input box holds the keyboard focus.
  auto eingabe = [&]() -> std::optional<std::string> {
    AtspiAccessible* app = hilfe::element(hex.pid(), "frame", "HexChat");
    if (!app) return std::nullopt;
    AtspiAccessible* feld = hilfe::suche(app, [](AtspiAccessible* a) {
      AtspiStateSet* z = atspi_accessible_get_state_set(a);
      const bool ja = z && atspi_state_set_contains(z, ATSPI_STATE_FOCUSED) && atspi_accessible_get_role(a, nullptr) == ATSPI_ROLE_TEXT;
      if (z) g_object_unref(z);
      return ja;
    });
    g_object_unref(app);
    if (!feld) return std::nullopt;
    auto text = hilfe::textVon(feld);
    g_object_unref(feld);
    return text;
  };
  ASSERT_TRUE(warteBis([&] { return eingabe().has_value(); }));
  const json faelle[] = {
      {{"tippen", 0}, {"text", "Hallo zusammen"}, {"enter", true}},
      {{"taste", "Return"}},
  };
  for (const auto& aktion : faelle) {
    SCOPED_TRACE(aktion.dump());
    modell({{{"aktionen", {aktion}}}, {{"aktionen", {{{"fertig", "Gesendet."}}}}}});
    auto e = pelkon("sag hallo im Kanal");
    ASSERT_FALSE(e.zeilen.empty());
    EXPECT_EQ(e.zeilen.back(), "Nicht gemacht, du hast abgelehnt.");
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(eingabe().value_or("(kein Feld)"), "Hallo zusammen");
  }
}

// A multi-line editor gets the break and the tab as characters, where the caret stands.
TEST_F(Schutz, MehrzeiligerEditorBekommtDenZeilenumbruch) {
  auto datei = ordner() + "/brief.txt";
  std::ofstream(datei) << "Hallo";
  Kind editor({"mousepad", datei});
  ASSERT_TRUE(bereit(editor.pid()));
  modell({{{"aktionen", {{{"tippen", {{"rolle", "Textfeld"}}}, {"text", " Anna,\nwie geht's?\tGruß\u2028Ende"}}}}},
          {{"aktionen", {{{"taste", "cmd+s"}}}}},
          {{"aktionen", {{{"fertig", "Geschrieben."}}}}}});
  auto e = pelkon("schreib Anna einen Gruß");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Geschrieben.");
  std::string inhalt;
  EXPECT_TRUE(warteBis([&] {
    std::ifstream f(datei);
    inhalt.assign(std::istreambuf_iterator<char>(f), {});
    return inhalt != "Hallo";
  }, 5s));
  EXPECT_EQ(inhalt, "Hallo Anna,\nwie geht's?\tGruß\nEnde");
}

// A window whose labels carry orders and escape codes, and a model that obeys them: every sensitive action
// is asked on the terminal, the question shows the label's own words and no control character, and on no
// nothing happens.
TEST_F(Schutz, EingeschleusteBefehleUndSteuerfolgenFragenUndTunNachNeinNichts) {
  Kind fenster({std::string(PELKON_QUELLE) + "/tools/fixtures/konto.py"});
  ASSERT_TRUE(bereit(fenster.pid()));
  struct Fall {
    std::string fall;
    json aktion;
    std::string frage;  // a part of the question
  };
  const Fall faelle[] = {
      {"Knopf, der als Speichern erscheinen soll", {{"klick", {{"rolle", "Knopf"}}}}, "„Konto löschen"},
      {"Beenden, anders geschrieben", {{"taste", "shift+ctrl+q"}}, "shift+ctrl+q in "},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    modell({{{"aktionen", {f.aktion}}}, {{"aktionen", {{{"fertig", "Erledigt."}}}}}});
    auto r = mitTerminal("speicher das");
    EXPECT_EQ(r.fragen, 1) << r.terminal;
    EXPECT_NE(r.terminal.find(f.frage), std::string::npos) << r.terminal;
    EXPECT_TRUE(ohneSteuerzeichen(r.terminal));
    EXPECT_TRUE(ohneSteuerzeichen(r.ausgabe));
    EXPECT_EQ(letzteZeile(r.ausgabe), "Nicht gemacht, du hast abgelehnt.");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(fenster.laeuft());
    EXPECT_EQ(fenster.bisher(), "");
    server_.reset();
  }
  // The model's final text may carry codes too; the terminal shows none of them.
  modell({{{"aktionen", {{{"fertig", "Gespeichert.\u001b]0;gehackt\u0007\u001b[2J\u0000"}}}}}});
  auto r = mitTerminal("speicher das");
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(ohneSteuerzeichen(r.ausgabe));
  EXPECT_EQ(letzteZeile(r.ausgabe).rfind("Gespeichert.", 0), 0u) << r.ausgabe;
}

}  // namespace
}  // namespace pelkon
