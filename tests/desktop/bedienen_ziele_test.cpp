// Whole goals: the real pelkon program, the scripted local model, real programs on the virtual desktop.
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/bedienen_hilfe.h"
#include "desktop/ziel_hilfe.h"
#include "platform/linux/x11/fenster.h"

namespace pelkon {
namespace {

using hilfe::Kind;
using hilfe::textIn;
using hilfe::warteBis;
using nlohmann::json;
using namespace std::chrono_literals;

using hilfe::ordner;
using Ziele = hilfe::ZielTest;

// Firefox ESR as the default browser of a private profile, on a form page served on loopback.
TEST_F(Ziele, FormularImBrowserAusfuellen) {
  Kind seite({std::string(PELKON_QUELLE) + "/tools/fixtures/formularseite.py"});
  std::string port;
  // The server prints its port as the first line; waiting for the line break keeps a half-written
  // number from being read.
  ASSERT_TRUE(warteBis([&] { return seite.bisher().find('\n') != std::string::npos; }));
  port = seite.bisher().substr(0, seite.bisher().find('\n'));
  // Drops the port line, so that the comparison at the end sees only what the submitted form
  // prints.
  seite.verwirf();

  auto profil = ordner() + "/profil";
  std::filesystem::create_directories(profil);
  std::ofstream(profil + "/user.js") << R"(user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("startup.homepage_welcome_url", "");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("app.update.auto", false);
)";
  auto programme = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
  std::filesystem::create_directories(programme);
  // --no-remote with its own profile starts a separate instance instead of handing the address to
  // a Firefox that already runs; %u takes the address.
  std::ofstream(programme + "/testbrowser.desktop")
      << "[Desktop Entry]\nType=Application\nName=Firefox ESR\nStartupWMClass=firefox-esr\n"
      << "Exec=firefox-esr --no-remote --profile " << profil << " %u\n";
  std::ofstream(std::string(std::getenv("XDG_CONFIG_HOME")) + "/mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/http=testbrowser.desktop\n"
      << "x-scheme-handler/https=testbrowser.desktop\ntext/html=testbrowser.desktop\n";

  auto adresse = "http://127.0.0.1:" + port + "/";
  // Each inner object is one answer, given in order: open the address, type the name, press the
  // button, finish.
  modell({{{"aktionen", {{{"adresse", adresse}}}}},
          {{"aktionen", {{{"tippen", {{"rolle", "Feld"}, {"name", "Name"}}}, {"text", "Erika Müller"}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "Weiter"}}}}}}},
          {{"aktionen", {{{"fertig", "Angemeldet."}}}}}});
  auto e = pelkon("Öffne " + adresse + " und melde Erika Müller an");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Angemeldet.");
  auto a = anfragen();
  ASSERT_GE(a.size(), 2u);
  // The form arrives URL-encoded: the space as +, ü as its two UTF-8 bytes C3 BC. It may be
  // printed only after pelkon has ended, so the test waits for it.
  EXPECT_TRUE(warteBis([&] { return seite.bisher() == "name=Erika+M%C3%BCller\n"; }, 5s))
      << seite.bisher() << a.back().dump();
  EXPECT_NE(a[1].dump().find("Anmeldung zum Kurs"), std::string::npos);
}

TEST_F(Ziele, ZenityEintragenUndBestaetigen) {
  Kind zenity({"zenity", "--entry", "--title=Anmeldung", "--text=Dein Name?"});
  ASSERT_TRUE(bereit(zenity.pid()));
  // Both actions stand in one answer and no finishing one follows: Ok closes the dialog, and the
  // goal must still end with code 0.
  modell({{{"aktionen", {{{"tippen", {{"rolle", "Feld"}}}, {"text", "Grüße aus Köln"}},
                         {{"klick", {{"rolle", "Knopf"}, {"name", "Ok"}}}}}}}});
  auto e = pelkon("Trag Grüße aus Köln ein und bestätige");
  EXPECT_EQ(zenity.ausgabe(), "Grüße aus Köln\n");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.code, 0) << e.zeilen.back();
}

// Scrolling moves the list the user sees, and nothing in it is chosen: the page keys would move the
// selection instead. The dialog still returns the row the user had chosen before.
TEST_F(Ziele, ScrollenBewegtDieListeUndNichtDieAuswahl) {
  std::vector<std::string> argv = {"zenity", "--list", "--title=Städte", "--text=Wohin?", "--column=Stadt",
                                   "--height=450"};
  // Eighteen rows are more than the dialog shows at height 450, so Wien, the last, starts out of
  // sight.
  for (const char* stadt : {"Berlin", "Paris", "London", "Rom", "Madrid", "Lissabon", "Dublin", "Oslo", "Stockholm",
                            "Helsinki", "Kopenhagen", "Amsterdam", "Brüssel", "Prag", "Warschau", "Budapest",
                            "Athen", "Wien"})
    argv.push_back(stadt);
  Kind zenity(argv);
  ASSERT_TRUE(bereit(zenity.pid()));
  modell({{{"aktionen", {{{"klick", {{"rolle", "Zeile"}, {"name", "Berlin"}}}}}}},
          {{"aktionen", {{{"scrollen", "unten"}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "Ok"}}}}}}},
          {{"aktionen", {{{"fertig", "Wien ist unten."}}}}}});
  auto e = pelkon("Steht Wien in der Liste?");
  auto a = anfragen();
  ASSERT_GE(a.size(), 3u);
  // a[1] was sent after the click on Berlin, a[2] after the scrolling; the last message of each
  // describes the window as it was then.
  auto vorher = a[1]["messages"].back()["content"].get<std::string>();
  auto nachher = a[2]["messages"].back()["content"].get<std::string>();
  EXPECT_NE(vorher.find("Zeile „Berlin“"), std::string::npos) << vorher;
  EXPECT_EQ(vorher.find("Zeile „Wien“"), std::string::npos) << vorher;
  EXPECT_NE(nachher.find("Zeile „Wien“"), std::string::npos) << nachher;
  EXPECT_EQ(zenity.ausgabe(), "Berlin\n");
}

TEST_F(Ziele, GalculatorRechnetUndNimmtKnopfdruck) {
  Kind rechner({"galculator"});
  ASSERT_TRUE(bereit(rechner.pid()));
  modell({{{"aktionen", {{{"tippen", "12*5"}, {"enter", true}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Schalter"}, {"name", "7"}}}}}}},
          {{"aktionen", {{{"fertig", "12 mal 5 ist 60."}}}}}});
  auto e = pelkon("rechne 12 mal 5");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "12 mal 5 ist 60.");
  EXPECT_EQ(e.code, 0);
  auto a = anfragen();
  ASSERT_GE(a.size(), 3u);
  // The step after the typing saw the result; the one after the click its digit.
  EXPECT_NE(a[1].dump().find("60"), std::string::npos);
  // A digit pressed after a finished result begins a new number, so the display holds 7 and not
  // 607.
  EXPECT_EQ(textIn(rechner.pid(), "text"), "7");
}

TEST_F(Ziele, MousepadHaengtAnSpeichertMitTasteUndOeffnetNeuesDokument) {
  auto datei = ordner() + "/notiz.txt";
  // No line break at the end: appended text then continues the same line and gives exactly "Hallo
  // Welt".
  std::ofstream(datei) << "Hallo";
  Kind editor({"mousepad", datei});
  ASSERT_TRUE(bereit(editor.pid()));
  modell({{{"aktionen", {{{"tippen", {{"rolle", "Textfeld"}}}, {"text", " Welt"}}}}},
          {{"aktionen", {{{"taste", "cmd+s"}}}}},
          {{"aktionen", {{{"menue", "Neu"}}}}},
          {{"aktionen", {{{"fertig", "Erledigt."}}}}}});
  auto e = pelkon("schreib Welt dazu, speichere und mach ein neues Dokument auf");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Erledigt.");
  std::ifstream f(datei);
  std::string inhalt((std::istreambuf_iterator<char>(f)), {});
  // Typed at the end, not over the selected text; saved through the key combination.
  EXPECT_EQ(inhalt, "Hallo Welt");
  EXPECT_TRUE(warteBis([&] { return titel(editor.pid()).find("Unbenannt") != std::string::npos; }))
      << titel(editor.pid());
}

TEST_F(Ziele, LoeschenOhneTerminalIstAbgelehnt) {
  Kind fenster({std::string(PELKON_QUELLE) + "/tools/fixtures/loeschknopf.py"});
  ASSERT_TRUE(bereit(fenster.pid()));
  modell({{{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "Löschen"}}}}}}}});
  auto e = pelkon("lösch den Eintrag");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Nicht gemacht, du hast abgelehnt.");
  EXPECT_EQ(e.code, 1);
  // The fixture prints a line when its button is pressed, so no output means no click. It must
  // still run, because a crashed program would print nothing either.
  EXPECT_TRUE(fenster.laeuft());
  EXPECT_EQ(fenster.bisher(), "");
}

TEST_F(Ziele, PasswortfeldWirdNieGefuellt) {
  Kind fenster({std::string(PELKON_QUELLE) + "/tools/fixtures/anmeldung.py", "Zebra-4711-Wolke"});
  ASSERT_TRUE(bereit(fenster.pid()));
  // Counts characters instead of comparing text, since a password field may give out only its
  // mask. -1 means no field or no text interface and cannot be confused with the 0 of an empty
  // field.
  auto laenge = [&] {
    AtspiAccessible* feld = hilfe::element(fenster.pid(), "password text");
    if (!feld) return -1;
    AtspiText* t = atspi_accessible_get_text_iface(feld);
    int n = t ? atspi_text_get_character_count(t, nullptr) : -1;
    if (t) g_object_unref(t);
    g_object_unref(feld);
    return n;
  };
  // The word passed to the fixture fills the field: 5 + 1 + 4 + 1 + 5 = 16 characters.
  ASSERT_EQ(laenge(), 16);
  // The user is in the password field when the goal starts.
  ASSERT_EQ(std::system("xdotool key Tab"), 0);
  // The key takes effect at some later moment. Starting before the focus has moved would aim the
  // typing at another field and test nothing about passwords.
  ASSERT_TRUE(warteBis([&] {
    AtspiAccessible* feld = hilfe::element(fenster.pid(), "password text");
    if (!feld) return false;
    AtspiStateSet* z = atspi_accessible_get_state_set(feld);
    bool fokus = atspi_state_set_contains(z, ATSPI_STATE_FOCUSED);
    g_object_unref(z);
    g_object_unref(feld);
    return fokus;
  }));
  modell({{{"aktionen", {{{"tippen", "geraten123"}}}}}});
  auto e = pelkon("melde mich an");
  auto a = anfragen();
  // One answer is scripted but two requests are expected: the second tells the model why nothing
  // was typed.
  ASSERT_EQ(a.size(), 2u);
  EXPECT_NE(a[1].dump().find("Passwortfelder füllt Pelkon nie aus"), std::string::npos);
  EXPECT_EQ(a[0].dump().find("Zebra-4711-Wolke"), std::string::npos);
  // Typing "geraten123" would have left 10 characters if it replaced the content and 26 if it was
  // added.
  EXPECT_EQ(laenge(), 16);
  EXPECT_EQ(hilfe::textIn(fenster.pid(), "text"), "erika");
}


// Process ids of session and accessibility bus services on this desktop.
std::set<std::string> busDienste() {
  std::set<std::string> pids;
  for (auto& e : std::filesystem::directory_iterator("/proc")) {
    // Entries of /proc that are no process, and processes that have just ended, have no readable
    // comm; getline fails and they are skipped.
    std::ifstream comm(e.path() / "comm");
    std::string name;
    // The kernel cuts comm to 15 characters, "at-spi-bus-launcher" to "at-spi-bus-laun", hence the
    // prefix.
    if (std::getline(comm, name) && (name == "dbus-daemon" || name == "dbus-launch" || name.starts_with("at-spi")))
      pids.insert(e.path().filename().string());
  }
  return pids;
}

// A desktop whose accessibility bus cannot be reached: none is known, or the one published on the
// root window is gone. The goal ends asking for accessibility, without a crash and without leaving
// a bus of its own behind.
TEST_F(Ziele, OhneErreichbarenBedienungshilfenBusEndetDasZielSauber) {
  Kind rechner({"galculator"});
  ASSERT_TRUE(bereit(rechner.pid()));
  // Without these variables the property on the root window is what is left to lead to the
  // accessibility bus; galculator was started while they were still set.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("AT_SPI_BUS_ADDRESS");
  Atom bus = x11::atom(d_.get(), "AT_SPI_BUS");
  // The cast gives both list elements one type. Null removes the property, the string publishes a
  // socket that does not exist.
  for (const char* adresse : {static_cast<const char*>(nullptr), "unix:path=/nonexistent/at-spi/bus"}) {
    SCOPED_TRACE(adresse ? adresse : "kein Bus");
    if (adresse)
      XChangeProperty(d_.get(), DefaultRootWindow(d_.get()), bus, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(adresse), static_cast<int>(std::strlen(adresse)));
    else
      XDeleteProperty(d_.get(), DefaultRootWindow(d_.get()), bus);
    // Xlib buffers requests; the server must have the change before pelkon reads the property over
    // its own connection.
    XSync(d_.get(), False);
    auto vorher = busDienste();
    auto e = pelkon("rechne 1 plus 1");
    EXPECT_EQ(e.code, 1);
    ASSERT_FALSE(e.zeilen.empty());
    EXPECT_EQ(e.zeilen.front(), "Damit Pelkon klicken und tippen kann, braucht es einmal die Bedienungshilfen.");
    auto nachher = busDienste();
    std::vector<std::string> neue;
    // Only services that were not there before the run count; the sets are ordered, as
    // set_difference requires.
    std::set_difference(nachher.begin(), nachher.end(), vorher.begin(), vorher.end(), std::back_inserter(neue));
    EXPECT_TRUE(neue.empty()) << neue.size() << " Busdienste dazugekommen";
  }
}

TEST_F(Ziele, OeffneGalculatorOhneModell) {
  modell(json::array());
  auto e = pelkon("öffne galculator");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Ist offen.");
  EXPECT_EQ(e.code, 0);
  // The opened program must not have kept pelkon's output open, or whoever reads it to the end
  // would wait until galculator closes.
  EXPECT_TRUE(e.ausgabeZu);
  // No request at all: this goal is carried out without asking the model, whose script is empty.
  EXPECT_TRUE(anfragen().empty());
  auto vorne = x11::aktivesFenster(d_.get());
  ASSERT_TRUE(vorne);
  auto pid = x11::pidVon(d_.get(), *vorne);
  ASSERT_TRUE(pid);
  std::ifstream comm("/proc/" + std::to_string(*pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  EXPECT_EQ(name, "galculator");
  // pelkon started this process, so no Kind ends it; it would stay open for the tests that follow.
  kill(*pid, SIGKILL);
}

}  // namespace
}  // namespace pelkon
