// Pressing combinations and typing into a process, on the simulated desktop.

#include "input/tastatur.h"

#include <gtest/gtest.h>

#include "input/tasten.h"
#include "platform/sim/sim.h"

namespace pelkon {
namespace {

using namespace std::chrono_literals;

constexpr int32_t pid = 42;

// googletest builds a new fixture for each test, so the layout, key limit, recorded events and
// clock of one test do not reach the next. The text field has the focus, which is why text typed
// to pid can be read back from feld.
class Tastatur : public ::testing::Test {
 protected:
  Tastatur() {
    auto& prog = sim.desktop.programm("Editor", pid);
    feld = &prog.fenster("Ohne Titel", {0, 0, 600, 400}).textfeld("", {10, 10, 500, 300});
    prog.fokussiere(*feld);
  }
  SimPlattform sim;
  SimElement* feld = nullptr;
};

struct Fall {
  const char* kombination;
  uint16_t code;
  uint64_t flags;
};

TEST_F(Tastatur, ErkannteKombinationenDrueckenTasteMitModifikatoren) {
  const Fall faelle[] = {
      {"Cmd + Shift + Q", 12, flagge::cmd | flagge::shift},
      {"command+shift+q", 12, flagge::cmd | flagge::shift},
      {"⌘Q", 12, flagge::cmd},
      {"Strg+Enter", 36, flagge::ctrl},
      {"Control+Return", 36, flagge::ctrl},
      {"option+tab", 48, flagge::alt},
      {"Leertaste", 49, 0},
      {"Enter", 36, 0},
      {"Return", 36, 0},
      {"Esc", 53, 0},
      {"Escape", 53, 0},
      {"pagedown", 121, 0},
      {"backspace", 51, 0},
      {"Q", 12, 0},                  // upper case is found through lower-casing, posted without shift
      {"cmd+shift+alt+ctrl+z", 6, flagge::cmd | flagge::shift | flagge::alt | flagge::ctrl},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.kombination);
    // The comparison below takes the whole record, so it must hold this row's events only. The
    // clock runs on, hence the difference from vorher.
    sim.desktop.aufzeichnungenLeeren();
    auto vorher = sim.uhr.vergangen();
    ASSERT_TRUE(druecke(sim.plattform, f.kombination, pid));
    // One press is a down and an up event with the same code and flags. Modifiers travel as flags
    // and post no events of their own: "Strg+Enter" gives code 36 twice, both times with ctrl.
    const std::vector<TastenEreignis> erwartet = {{pid, f.code, "", true, f.flags, marke},
                                                  {pid, f.code, "", false, f.flags, marke}};
    EXPECT_EQ(sim.desktop.tasten(), erwartet);
    EXPECT_EQ(sim.uhr.vergangen() - vorher, 24ms);
  }
}

TEST_F(Tastatur, UnerkannteKombinationenPostenNichts) {
  // An empty piece is no key: "ctrl++a" is not guessed to mean ctrl+a.
  for (const char* k : {"⇧Q", "shift", "cmd", "cmd+", "+", "+++", "", "fn+a", "opt+a", "cmd+shfit+q", "cmd+f13",
                        "cmd+ß", "ctrl+è", "ctrl++a", "ctrl+a+", "+a", "ctrl+ +a", "q+ctrl",
                        // Look-alikes of the plus sign and of letters, other blanks, line breaks: no key is guessed.
                        "ctrl\uFF0Bq", "ctrl\u2795q", "ctrl\u02D6q", "ctrl\uFE62q", "ctrl+\uFF51", "ctrl+\u0071\u0307",
                        "ctrl\u00A0+\u00A0q", "ctrl+\tq", "ctrl+q\n", "ctrl+q\u200B", "\u200Bctrl+q", "⌘⇧Q", "cmd+Ｑ",
                        "super+q",
                        // Control+Alt with a function key leaves the desktop for a text console.
                        "ctrl+alt+f1", "shift+ctrl+alt+f12", "cmd+alt+f7"}) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(druecke(sim.plattform, k, pid));
  }
  // Checked once after the loop: no row may have posted an event or let time pass, so a
  // combination has to be judged whole before its first key goes down.
  EXPECT_TRUE(sim.desktop.tasten().empty());
  EXPECT_EQ(sim.uhr.vergangen(), 0ms);
  // However long, a combination of known pieces is judged by the keys it presses.
  std::string lang;
  for (int i = 0; i < 5000; ++i) lang += "ctrl+";
  EXPECT_TRUE(istHeikleTaste(sim.desktop, lang + "q"));
  EXPECT_FALSE(istHeikleTaste(sim.desktop, lang + "n"));
}

// Sensitive is what is pressed, not how it is spelt.
TEST_F(Tastatur, HeikleTastenNachDenGedruecktenTasten) {
  for (const char* k : {"cmd+q", "ctrl+q", "shift+ctrl+q", "Shift + Cmd + Q", "ctrl+ctrl+q", "cmd+ctrl+q", "⌘Q",
                        "Strg+Q", "control+shift+q", "command+enter", "ctrl+return", "Strg+Enter", "cmd+backspace",
                        "ctrl+delete", "shift+ctrl+delete", "shift+cmd+d", "ctrl+shift+d",
                        // Control+Alt+Backspace ends the whole X session where the desktop enables it.
                        "ctrl+alt+delete", "ctrl+alt+backspace",
                        "cmd+alt+delete", "alt+ctrl+shift+backspace", "Control + Option + Delete", "ctrl+alt+entf"})
    EXPECT_TRUE(istHeikleTaste(sim.desktop, k)) << k;
  // Near misses: one modifier more or less, as in ctrl+alt+q or ctrl+d, makes a combination
  // harmless, and spellings with an empty piece such as ctrl++q press nothing at all.
  for (const char* k : {"q", "ctrl+w", "alt+q", "ctrl+alt+q", "shift+q", "return", "backspace", "ctrl+d",
                        "alt+delete", "shift+alt+backspace", "ctrl+alt+left", "ctrl++q", "ctrl+q+", "", "ctrl"})
    EXPECT_FALSE(istHeikleTaste(sim.desktop, k)) << k;
  // On a German layout the keys are found where they are.
  sim.desktop.layout(Tastaturlayout::deutsch);
  EXPECT_TRUE(istHeikleTaste(sim.desktop, "shift+ctrl+q"));
  EXPECT_FALSE(istHeikleTaste(sim.desktop, "ctrl+y"));
}

// An empty code means that no key is found for the character. The German layout swaps y and z, so
// z moves from 6 to 16, and "Ü" finds the same key as "ü".
TEST_F(Tastatur, ZeichenTasteFolgtDemLayout) {
  struct Erwartung {
    Tastaturlayout layout;
    const char* zeichen;
    std::optional<uint16_t> code;
  };
  const Erwartung faelle[] = {
      {Tastaturlayout::us, "z", 6},         {Tastaturlayout::us, "y", 16},      {Tastaturlayout::us, "ß", {}},
      {Tastaturlayout::us, "ü", {}},        {Tastaturlayout::us, "a", 0},       {Tastaturlayout::us, " ", 49},
      {Tastaturlayout::us, "`", {}},        // code 50 is never tried
      {Tastaturlayout::deutsch, "z", 16},   {Tastaturlayout::deutsch, "y", 6},  {Tastaturlayout::deutsch, "ß", 27},
      {Tastaturlayout::deutsch, "ü", 33},   {Tastaturlayout::deutsch, "Ü", 33}, {Tastaturlayout::deutsch, "ö", 41},
      {Tastaturlayout::deutsch, "´", {}},   // dead key
      {Tastaturlayout::keins, "a", {}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.zeichen);
    sim.desktop.layout(f.layout);
    EXPECT_EQ(zeichenTaste(sim.desktop, f.zeichen), f.code);
  }
}

TEST_F(Tastatur, DeutschesLayoutDruecktZAufSeinerTaste) {
  sim.desktop.layout(Tastaturlayout::deutsch);
  ASSERT_TRUE(druecke(sim.plattform, "cmd+z", pid));
  // On the US layout z would be code 6. The first event is the key going down.
  EXPECT_EQ(sim.desktop.tasten().front().code, 16);
}

// Letters are looked up through the layout, so without one cmd+a has no code. Named keys have
// fixed codes and still work.
TEST_F(Tastatur, OhneLayoutGehenNurBenannteTasten) {
  sim.desktop.layout(Tastaturlayout::keins);
  EXPECT_FALSE(druecke(sim.plattform, "cmd+a", pid));
  EXPECT_TRUE(druecke(sim.plattform, "cmd+return", pid));
}

TEST_F(Tastatur, VerweigertePlattformBeendetDasDruecken) {
  // The limit lets the down event through and refuses the up event, so the press counts as failed
  // although one event stays recorded.
  sim.desktop.tastenGrenze(1);
  EXPECT_FALSE(druecke(sim.plattform, "cmd+n", pid));
  EXPECT_EQ(sim.desktop.tasten().size(), 1u);
  sim.desktop.tastenGrenze(0);
  EXPECT_FALSE(druecke(sim.plattform, "return", pid));
  EXPECT_FALSE(druecke(sim.plattform, "return", 9999));  // no such process
}

TEST_F(Tastatur, SchreibtJedesZeichenAlsEinPaar) {
  // A character here is what the reader sees as one: the thumb with its skin tone, the flag made
  // of two code points and the e with its combining accent each go out as a single pair, with code
  // 0 and the character as text.
  const std::string text = "Grüße 👍🏽🇩🇪e\u0301!";
  ASSERT_TRUE(schreibe(sim.plattform, text, pid));
  const auto ereignisse = sim.desktop.tasten();
  const std::vector<std::string> zeichen = {"G", "r", "ü", "ß", "e", " ", "👍🏽", "🇩🇪", "e\u0301", "!"};
  // A mismatch must stop the test, as the loop reads up to index 19 of the 20 events.
  ASSERT_EQ(ereignisse.size(), 2 * zeichen.size());
  for (size_t i = 0; i < zeichen.size(); ++i) {
    EXPECT_EQ(ereignisse[2 * i], (TastenEreignis{pid, 0, zeichen[i], true, 0, marke}));
    EXPECT_EQ(ereignisse[2 * i + 1], (TastenEreignis{pid, 0, zeichen[i], false, 0, marke}));
  }
  EXPECT_EQ(feld->wert(), text);
  EXPECT_EQ(sim.uhr.vergangen(), 4ms * zeichen.size());
}

TEST_F(Tastatur, LeererTextTipptNichtsUndHundertZeichenDauernMindestensVierZehntel) {
  EXPECT_TRUE(schreibe(sim.plattform, "", pid));
  EXPECT_TRUE(sim.desktop.tasten().empty());
  EXPECT_EQ(sim.uhr.vergangen(), 0ms);

  // At 4 ms a character, 100 characters take 400 ms.
  ASSERT_TRUE(schreibe(sim.plattform, std::string(100, 'x'), pid));
  EXPECT_EQ(sim.desktop.tasten().size(), 200u);
  EXPECT_GE(sim.uhr.vergangen(), 400ms);
}

TEST_F(Tastatur, VerweigertePlattformBeendetDasSchreiben) {
  // The down and up of "a" and the down of "b" pass, then the up of "b" is refused. The down event
  // already carries the text, so "ab" has arrived although writing failed.
  sim.desktop.tastenGrenze(3);
  EXPECT_FALSE(schreibe(sim.plattform, "abcdef", pid));
  EXPECT_EQ(sim.desktop.getippt(pid), "ab");
  EXPECT_EQ(sim.desktop.tasten().size(), 3u);
}

}  // namespace
}  // namespace pelkon
