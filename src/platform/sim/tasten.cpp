// Keys: layouts, posted key and character events, and what they do to the focused field.
#include "platform/sim/desktop.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/sim/sperre.h"

namespace pelkon {

using sim_detail::Sperre;

namespace {

// Turns posted key codes and characters into edits of the focused element's text. A post must find
// a running program and room in the optional key limit; then it is recorded, and a press is
// applied to the focus if that takes keys. Text is edited as UTF-16 through ICU, because
// selections count UTF-16 units, and stored back as UTF-8. The value and the selection are both
// updated before beiWert_ hears of the edit.
std::string utf8(const icu::UnicodeString& u) {
  std::string s;
  u.toUTF8String(s);
  return s;
}

// What the keys 0–50 produce without modifiers; an empty text is a dead key or no key at all.
const std::array<const char*, 51>& usTasten() {
  static const std::array<const char*, 51> t = {
      "a", "s", "d", "f", "h", "g", "z", "x", "c", "v", "",  "b", "q",  "w", "e",  "r", "y",
      "t", "1", "2", "3", "4", "6", "5", "=", "9", "7", "-", "8", "0",  "]", "o",  "u", "[",
      "i", "p", "\r", "l", "j", "'", "k", ";", "\\", ",", "/", "n", "m", ".", "\t", " ", "`"};
  return t;
}

// Starts from a copy of the US table and replaces only the keys that differ, so code 6 gives y and
// code 16 gives z. The table is built once, on first use.
const std::array<const char*, 51>& deutscheTasten() {
  static const std::array<const char*, 51> t = [] {
    auto d = usTasten();
    d[6] = "y";
    d[16] = "z";
    d[24] = "";  // dead acute
    d[27] = "ß";
    d[30] = "+";
    d[33] = "ü";
    d[39] = "ä";
    d[41] = "ö";
    d[42] = "#";
    d[44] = "-";
    d[50] = "<";
    d[10] = "";  // dead circumflex
    return d;
  }();
  return t;
}

}  // namespace

void SimElement::ersetzeAuswahl(const std::string& text) {
  auto u = icu::UnicodeString::fromUTF8(textWert());
  // The stored selection may reach past the text, so it is cut to fit: in "abc", start 1 with
  // length 9 becomes start 1 with length 2.
  int64_t ort = std::clamp<int64_t>(auswahl_.ort, 0, u.length());
  int64_t laenge = std::clamp<int64_t>(auswahl_.laenge, 0, u.length() - ort);
  auto neu = icu::UnicodeString::fromUTF8(text);
  u.replace(static_cast<int32_t>(ort), static_cast<int32_t>(laenge), neu);
  attribute_[Attribut::wert] = utf8(u);
  // The caret lands behind the new text with nothing selected.
  auswahl_ = {ort + neu.length(), 0};
  if (beiWert_) beiWert_(utf8(u));
}

void SimElement::loescheRueckwaerts() {
  auto u = icu::UnicodeString::fromUTF8(textWert());
  int32_t ort = static_cast<int32_t>(std::clamp<int64_t>(auswahl_.ort, 0, u.length()));
  int32_t laenge = static_cast<int32_t>(std::clamp<int64_t>(auswahl_.laenge, 0, u.length() - ort));
  if (laenge == 0) {
    // At the start of the text with no selection there is nothing to delete, and beiWert_ is not
    // called.
    if (ort == 0) return;
    // Steps back by a whole code point, so a surrogate pair is never split: with the caret at 2
    // behind an emoji, vorher is 0 and both units go.
    int32_t vorher = u.moveIndex32(ort, -1);
    laenge = ort - vorher;
    ort = vorher;
  }
  u.remove(ort, laenge);
  attribute_[Attribut::wert] = utf8(u);
  auswahl_ = {ort, 0};
  if (beiWert_) beiWert_(utf8(u));
}

// Counts presses, releases and characters against one limit; without a limit every post is
// accepted.
bool SimDesktop::nimmTaste() {
  if (tastenGrenze_ && tastenAngenommen_ >= *tastenGrenze_) return false;
  ++tastenAngenommen_;
  return true;
}

bool SimDesktop::taste(int32_t pid, uint16_t code, bool runter, uint64_t flags, int64_t marke) {
  Sperre l(schloss_);
  auto* p = programmMitPid(pid);
  // nimmTaste comes last because it counts: a post to a missing or ended program uses up nothing.
  if (!p || !p->laeuft_ || !nimmTaste()) return false;
  tasten_.push_back({pid, code, {}, runter, flags, marke});
  if (!runter) return true;
  p->gemeldet();
  auto* ziel = p->fokus();
  // With one of these modifiers held the key types no text, but beiTaste_ still receives it.
  bool kuerzel = flags & (flagge::cmd | flagge::ctrl | flagge::alt);
  // Control+A chooses the whole text of a field, as in every toolkit.
  if (ziel && ziel->nimmtTasten_ && runter && code == 0 && (flags & (flagge::cmd | flagge::ctrl)))
    ziel->auswahl_ = {0, icu::UnicodeString::fromUTF8(ziel->textWert()).length()};
  if (ziel && ziel->nimmtTasten_ && !kuerzel) {
    if (code == 51) {
      ziel->loescheRueckwaerts();
    } else if (code == 36) {
      // Return breaks the line only in a text area; elsewhere it is left to beiTaste_.
      if (ziel->rolle_ == "AXTextArea") ziel->ersetzeAuswahl("\n");
    } else if (auto t = tastenText(code); t && *t != "\t") {
      std::string s = *t;
      if (flags & flagge::shift)
        for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      ziel->ersetzeAuswahl(s);
    }
  }
  if (p->beiTaste_) p->beiTaste_(code, flags);
  return true;
}

bool SimDesktop::zeichen(int32_t pid, const std::string& zeichen, bool runter, int64_t marke) {
  Sperre l(schloss_);
  auto* p = programmMitPid(pid);
  // As on the real desktop, a control character is no character (it would be a key), nor is a line or
  // paragraph separator (a break in a single-line field).
  bool steuer = zeichen.find("\u2028") != std::string::npos || zeichen.find("\u2029") != std::string::npos;
  for (size_t i = 0; i < zeichen.size(); ++i) {
    const auto c = static_cast<unsigned char>(zeichen[i]);
    // UTF-8 writes the C1 controls as C2 followed by 80 to 9F, and the mask E0 leaves 80 for just
    // those. C2 85 is therefore refused, while C2 A0, the no-break space, passes.
    const bool c1 = c == 0xC2 && i + 1 < zeichen.size() && (static_cast<unsigned char>(zeichen[i + 1]) & 0xE0) == 0x80;
    steuer = steuer || c < 0x20 || c == 0x7F || c1;
  }
  if (!p || !p->laeuft_ || steuer || !nimmTaste()) return false;
  // Recorded with key code 0 and no flags; the text carries the input. Unlike taste, this path
  // does not call beiTaste_.
  tasten_.push_back({pid, 0, zeichen, runter, 0, marke});
  if (runter) p->gemeldet();
  if (runter)
    if (auto* ziel = p->fokus(); ziel && ziel->nimmtTasten_) ziel->ersetzeAuswahl(zeichen);
  return true;
}

bool SimDesktop::hatLayout() {
  Sperre l(schloss_);
  return layout_ != Tastaturlayout::keins;
}

std::optional<std::string> SimDesktop::tastenText(uint16_t code) {
  Sperre l(schloss_);
  // The bound keeps the index inside the 51-entry tables.
  if (layout_ == Tastaturlayout::keins || code >= 51) return std::nullopt;
  const char* t = (layout_ == Tastaturlayout::deutsch ? deutscheTasten() : usTasten())[code];
  if (!*t) return std::nullopt;
  return std::string(t);
}

}  // namespace pelkon
