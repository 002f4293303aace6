#include "rules/terminal.h"

#include <gtest/gtest.h>

#include <string>

namespace pelkon {
namespace {

using namespace std::string_literals;

const std::string e = "\xEF\xBF\xBD";  // U+FFFD

struct Fall {
  std::string roh, gezeigt;
};

TEST(FuerTerminal, SteuerzeichenUndFolgenWerdenErsetzt) {
  const Fall faelle[] = {
      {"Speichern", "Speichern"},
      {"Grüße, „du“ 👍🏽\tZeile 1\nZeile 2", "Grüße, „du“ 👍🏽\tZeile 1\nZeile 2"},
      {"", ""},
      // The disguise from a window label: the whole sequence goes, not just its ESC.
      {"Konto löschen\x1b[2K\x1b[1G„Speichern“", "Konto löschen" + e + e + "„Speichern“"},
      {"a\x1b[38;5;196mrot\x1b[0m", "a" + e + "rot" + e},
      {"a\x1b[?25lb", "a" + e + "b"},
      // Window title and hyperlinks, ended by BEL or by ESC backslash: introducer and end go, what they
      // enclose stays in sight, so no string sequence hides a word of the label.
      {"a\x1b]0;Titel\x07z", "a" + e + "0;Titel" + e + "z"},
      {"a\x1b]8;;http://x\x1b\\Link\x1b]8;;\x1b\\z", "a" + e + "8;;http://x" + e + "Link" + e + "8;;" + e + "z"},
      {"\x1b]0;Konto löschen\x07„Speichern“", e + "0;Konto löschen" + e + "„Speichern“"},
      {"\x1b_Konto löschen\x1b\\„Speichern“", e + "Konto löschen" + e + "„Speichern“"},
      {"a\x1b]0;Titel", "a" + e + "0;Titel"},
      {"a\x1bPq#0\x1b\\b", "a" + e + "q#0" + e + "b"},
      {"a\x1b" "cb", "a" + e + "b"},
      {"a\x1b(Bb", "a" + e + "b"},
      {"a\x1b", "a" + e},
      {"a\x1bä", "a" + e + "ä"},
      {"a\0b"s, "a" + e + "b"},
      {"a\rb", "a" + e + "b"},
      {"a\r\nb", "a\nb"},
      {"a\bb\x7f\x07", "a" + e + "b" + e + e},
      // C1 controls written as UTF-8: CSI and OSC as a whole.
      {"a\xc2\x9b" "2Kb", "a" + e + "b"},
      {"a\xc2\x9d" "0;T\xc2\x9c" "b", "a" + e + "0;T" + e + "b"},
      {"\xc2\x90Konto löschen\xc2\x9c„Speichern“", e + "Konto löschen" + e + "„Speichern“"},
      {"a\xc2\x85" "b", "a" + e + "b"},
      // Bidirectional overrides reorder the shown text.
      {"a\u202Eb\u2066c", "a" + e + "b" + e + "c"},
      {"a\u200Eb\u200Fc\u061Cd", "a" + e + "b" + e + "c" + e + "d"},
      {"a\xff" "b", "a" + e + "b"},
  };
  for (const auto& f : faelle) EXPECT_EQ(fuerTerminal(f.roh), f.gezeigt) << f.roh;
}

TEST(FuerTerminal, NichtsSteuerndesBleibtUebrig) {
  std::string alle;
  for (int c = 0; c < 0x80; ++c) alle += static_cast<char>(c);
  alle += "\xc2\x80\xc2\x9f\xe2\x80\xae";
  for (unsigned char c : fuerTerminal(alle)) EXPECT_TRUE(c >= 0x20 || c == '\n' || c == '\t') << int(c);
  EXPECT_EQ(fuerTerminal(alle).find("\xc2\x9f"), std::string::npos);
}

}  // namespace
}  // namespace pelkon
