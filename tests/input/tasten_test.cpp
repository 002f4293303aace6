/*
 * Pins down the key tables and the text functions around them: which names and modifiers exist
 * with which codes and flag bits, how a written combination is brought to its normal form, and how
 * it is shown to the user. Both tables are compared as a whole, so a name added or dropped fails
 * here until the expectation follows.
 */
#include "input/tasten.h"

#include <gtest/gtest.h>

#include <random>

namespace pelkon {
namespace {

TEST(Tasten, AlleNamenMitIhrenCodes) {
  // "delete" is the forward Delete as Linux names it, Backspace the key left of it.
  const std::pair<const char*, uint16_t> erwartet[] = {
      {"return", 36},   {"enter", 36},    {"tab", 48},    {"space", 49},  {"leertaste", 49}, {"delete", 117},
      {"entf", 117},    {"backspace", 51}, {"esc", 53},   {"escape", 53}, {"left", 123},     {"right", 124},
      {"down", 125},    {"up", 126},      {"pageup", 116}, {"pagedown", 121}, {"home", 115}, {"end", 119},
      {"insert", 114},  {"einfg", 114},   {"f1", 122},    {"f2", 120},    {"f3", 99},        {"f4", 118},
      {"f5", 96},       {"f6", 97},       {"f7", 98},     {"f8", 100},    {"f9", 101},       {"f10", 109},
      {"f11", 103},     {"f12", 111},
  };
  // Equal size and every expected name found together rule out extra names.
  EXPECT_EQ(tasten().size(), std::size(erwartet));
  for (const auto& [name, code] : erwartet) {
    ASSERT_TRUE(tasten().count(name)) << name;
    EXPECT_EQ(tasten().at(name), code) << name;
  }
  // Names are stored in lower case only, so capitals have to be lowered before the lookup.
  EXPECT_EQ(tasten().count("Return"), 0u);
  EXPECT_EQ(tasten().count("f13"), 0u);
}

TEST(Tasten, ModifikatorFlags) {
  // Each modifier is a bit of its own, so they combine with or: cmd and shift give 0x120000.
  EXPECT_EQ(modifikatoren(), (std::map<std::string, uint64_t, std::less<>>{
                                 {"cmd", 0x100000}, {"shift", 0x20000}, {"alt", 0x80000}, {"ctrl", 0x40000}}));
}

TEST(NormTaste, SchreibweisenWerdenZurNormalform) {
  // The symbol ⌘ brings its own plus sign, so "⌘Q" becomes "cmd+q".
  const std::pair<const char*, const char*> faelle[] = {
      {"Cmd + Shift + Q", "cmd+shift+q"},
      {"command+shift+q", "cmd+shift+q"},
      {"⌘Q", "cmd+q"},
      {"⌘+Q", "cmd++q"},  // doubled plus signs count as one when pressed
      {"⇧Q", "⇧q"},       // the shift symbol is not translated
      {"Strg+Enter", "ctrl+enter"},
      {"Control+Return", "ctrl+return"},
      {"Option+Tab", "alt+tab"},
      {"shift+cmd+z", "shift+cmd+z"},  // modifiers keep their order
      {"Leertaste", "leertaste"},
      {"cmd+\tn", "cmd+\tn"},  // only blanks are removed
      {"", ""},
      {"+++", "+++"},
      {"ÄÖÜ", "äöü"},
  };
  for (const auto& [ein, aus] : faelle) EXPECT_EQ(normTaste(ein), aus) << ein;
}

TEST(NormTaste, FeindlicheEingabeWirftNie) {
  // The length is given because a C string would end at the zero byte.
  EXPECT_EQ(normTaste(std::string("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(normTaste("cmd+\xff"), "cmd+\uFFFD");
  EXPECT_EQ(normTaste(std::string(100000, ' ')), "");
  EXPECT_EQ(normTaste(std::string(1000, 'A')), std::string(1000, 'a'));
  // The fixed seed yields the same 200 strings in every run, each 0 to 39 bytes long, so a failure
  // can be repeated.
  std::mt19937 zufall(7);
  for (int i = 0; i < 200; ++i) {
    std::string s(static_cast<size_t>(zufall() % 40), '\0');
    for (char& c : s) c = static_cast<char>(zufall());
    EXPECT_NO_THROW(normTaste(s));
  }
}

// What the user reads of a pressed combination: the names on a Linux keyboard.
TEST(Tastenname, WieLinuxTastaturenSieBeschriften) {
  const std::pair<const char*, const char*> faelle[] = {
      {"ctrl+end", "Strg+Ende"},        {"cmd+n", "Strg+N"},          {"Shift+Ctrl+Q", "⇧+Strg+Q"},
      {"alt+shift+space", "Alt+⇧+Leertaste"}, {"ctrl+return", "Strg+↩"}, {"pagedown", "Bild↓"},
      {"home", "Pos1"},                 {"escape", "Esc"},            {"backspace", "Rücktaste"},
      {"ctrl+f5", "Strg+F5"},           {"⌘s", "Strg+S"},             {"up", "↑"},
      // Nothing to name: kept as written.
      {"ctrl++q", "ctrl++q"},           {"ctrl+", "ctrl+"},           {"", ""},
      {"ctrl+zauberei", "Strg+zauberei"},
  };
  for (const auto& [kombination, name] : faelle) EXPECT_EQ(tastenname(kombination), name) << kombination;
}

// The events posted by druecke and schreibe carry this value; zero would look like a field left
// unset.
TEST(Marke, IstNichtNull) { EXPECT_NE(marke, 0); }

}  // namespace
}  // namespace pelkon
