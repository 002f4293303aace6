/*
 * Holds the tables that turn key and modifier names into codes and flags, and brings written
 * combinations into the spelling those tables use. The tables know only the normal form, so text
 * must pass normTaste before a lookup, as it does in erkenne. tastenname starts from the same form
 * and builds the labels a user reads.
 */
#include "input/tasten.h"

#include <algorithm>

#include "rules/text.h"

namespace pelkon {

namespace {

// alt must not be empty, or von would never advance. The search goes on in the old text, so
// inserted text is not searched again.
void ersetze(std::string& s, std::string_view alt, std::string_view neu) {
  std::string r;
  r.reserve(s.size());
  size_t von = 0;
  for (size_t i = s.find(alt); i != std::string::npos; i = s.find(alt, von)) {
    r.append(s, von, i - von).append(neu);
    von = i + alt.size();
  }
  r.append(s, von, std::string::npos);
  s = std::move(r);
}

}  // namespace

// Several names may share a code, so compare codes, not names. tastatur.cpp fetches some names
// with at(), which throws if they are removed here.
const std::map<std::string, uint16_t, std::less<>>& tasten() {
  // Linux names its keys as they are labelled: "delete" is the forward Delete (Entf), Backspace is "backspace".
  // Insert sits where the help key of the virtual numbering is.
  static const std::map<std::string, uint16_t, std::less<>> tabelle = {
      {"return", 36}, {"enter", 36},    {"tab", 48},       {"space", 49},     {"leertaste", 49}, {"delete", 117},
      {"entf", 117},  {"backspace", 51}, {"esc", 53},      {"escape", 53},    {"left", 123},     {"right", 124},
      {"down", 125},  {"up", 126},      {"pageup", 116},   {"pagedown", 121}, {"home", 115},     {"end", 119},
      {"insert", 114}, {"einfg", 114},  {"f1", 122},       {"f2", 120},       {"f3", 99},        {"f4", 118},
      {"f5", 96},     {"f6", 97},       {"f7", 98},        {"f8", 100},       {"f9", 101},       {"f10", 109},
      {"f11", 103},   {"f12", 111},
  };
  return tabelle;
}

const std::map<std::string, uint64_t, std::less<>>& modifikatoren() {
  // Each value is a single bit of its own, so flags combine with OR. They must agree with the
  // flagge constants that tastatur.cpp tests.
  static const std::map<std::string, uint64_t, std::less<>> tabelle = {
      {"cmd", 0x100000},
      {"shift", 0x20000},
      {"alt", 0x80000},
      {"ctrl", 0x40000},
  };
  return tabelle;
}

std::string normTaste(std::string_view kombination) {
  std::string t = text::klein(kombination);
  // Blanks go first, so "page up" becomes the table's "pageup".
  ersetze(t, " ", "");
  ersetze(t, "command", "cmd");
  // The sign brings its own plus: "⌘q" becomes "cmd+q". "⌘+q" becomes "cmd++q", which erkenne
  // rejects for its empty piece.
  ersetze(t, "⌘", "cmd+");
  ersetze(t, "control", "ctrl");
  ersetze(t, "strg", "ctrl");
  ersetze(t, "option", "alt");
  return t;
}

std::string tastenname(std::string_view kombination) {
#ifdef __APPLE__
  return std::string(kombination);
#else
  static const std::map<std::string, std::string, std::less<>> namen = {
      {"cmd", "Strg"},       {"ctrl", "Strg"},   {"shift", "⇧"},       {"alt", "Alt"},       {"return", "↩"},
      {"enter", "↩"},        {"tab", "Tab"},     {"space", "Leertaste"}, {"leertaste", "Leertaste"},
      {"delete", "Rücktaste"}, {"backspace", "Rücktaste"}, {"esc", "Esc"}, {"escape", "Esc"}, {"left", "←"},
      {"right", "→"},        {"up", "↑"},        {"down", "↓"},        {"pageup", "Bild↑"}, {"pagedown", "Bild↓"},
      {"home", "Pos1"},      {"end", "Ende"},
  };
  const std::string norm = normTaste(kombination);
  std::string aus;
  size_t von = 0;
  while (true) {
    const size_t bis = std::min(norm.find('+', von), norm.size());
    const std::string_view teil = std::string_view(norm).substr(von, bis - von);
    if (teil.empty()) return std::string(kombination);
    if (!aus.empty()) aus += "+";
    // "f5" becomes "F5", while "foo" fails the digit test and is kept.
    if (const auto n = namen.find(teil); n != namen.end())
      aus += n->second;
    else if (teil.size() == 1 || (teil[0] == 'f' && teil.size() <= 3 &&
                                  teil.find_first_not_of("0123456789", 1) == std::string_view::npos))
      // Letters and function keys as printed on the keys.
      for (char c : teil) aus += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    else
      aus += teil;
    if (bis == norm.size()) return aus;
    von = bis + 1;
  }
#endif
}

}  // namespace pelkon
