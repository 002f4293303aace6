#include "rules/heikel.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "rules/text.h"

namespace pelkon {

namespace {

constexpr std::string_view muster =
    R"(send|absch(ick|ließ)|lösch|delet|entfern|remov|papierkorb|trash|leeren|kauf|buy|purchas|bestell|\border\b|bezahl|zahlung|\bzahlen|\bpay|überweis|abonn|subscri|\bpost(en|e)?\b|veröffentl|publish|teilen|share|antwort|reply|weiterleit|forward|anruf|\bcall|abmeld|log ?out|sign ?out|install|zustimm|akzept|accept|agree|erlaub|allow|bestätig|confirm|überschreib|replac|zurücksetz|reset|beitret|join|einladen|invite|anmeld|registr|sign ?(in|up)|log ?in|abbuch|kündig|beenden|quit|ausschalten|neustart|restart|shut)";

icu::UnicodeString unicode(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::unique_ptr<icu::RegexPattern> uebersetze(std::string_view quelle, uint32_t optionen) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError stelle;
  std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(unicode(quelle), optionen, stelle, status));
  if (U_FAILURE(status)) return nullptr;
  return p;
}

// A compiled pattern is shared between threads; each search gets its own matcher. The patterns are
// composed, so the text is too: a decomposed "Lo\u0308schen" is the same word as "Löschen".
bool findet(const icu::RegexPattern& p, std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString u = unicode(text::nfc(text));
  std::unique_ptr<icu::RegexMatcher> m(p.matcher(u, status));
  if (U_FAILURE(status) || !m) return false;
  const bool gefunden = m->find(0, status);
  return U_SUCCESS(status) && gefunden;
}

const icu::RegexPattern& heikel() {
  static const std::unique_ptr<icu::RegexPattern> p = [] {
    auto q = uebersetze(muster, UREGEX_CASE_INSENSITIVE);
    if (!q) std::abort();  // the pattern is fixed; failing to compile it is a programming error
    return q;
  }();
  return *p;
}

// The same words for what a reader sees: umlauts may be written out ("Loeschen", "BESTAETIGEN"), as
// programs and pages without them do.
std::string gelesenesMuster() {
  std::string q;
  for (size_t i = 0; i < muster.size();) {
    const std::string_view rest = muster.substr(i);
    if (rest.starts_with("ä")) q += "(?:ä|ae)";
    else if (rest.starts_with("ö")) q += "(?:ö|oe)";
    else if (rest.starts_with("ü")) q += "(?:ü|ue)";
    else q += muster[i];
    i += rest.starts_with("ä") || rest.starts_with("ö") || rest.starts_with("ü") ? 2 : 1;
  }
  return q;
}

const icu::RegexPattern& heikelGelesen() {
  static const std::unique_ptr<icu::RegexPattern> p = [] {
    auto r = uebersetze(gelesenesMuster(), UREGEX_CASE_INSENSITIVE);
    if (!r) std::abort();
    return r;
  }();
  return *p;
}

// A pattern for look-alike letters: every letter stands for its confusable skeleton, which the text is turned
// into too (see skelettVon).
std::string skelettMuster(std::string_view q) {
  std::string r;
  const auto* b = reinterpret_cast<const uint8_t*>(q.data());
  const auto n = static_cast<int32_t>(q.size());
  for (int32_t i = 0; i < n;) {
    const int32_t von = i;
    UChar32 c;
    U8_NEXT(b, i, n, c);
    const std::string zeichen(q.substr(static_cast<size_t>(von), static_cast<size_t>(i - von)));
    if (c == '\\' && i < n) {
      r += zeichen + q[static_cast<size_t>(i)];
      ++i;
    } else if (c < 0x80 && !std::isalnum(c)) {
      r += zeichen;  // the pattern's own syntax and the blank
    } else {
      r += "(?:" + text::skelett(zeichen) + ")";
    }
  }
  return r;
}

// The text as its look-alikes share it.
std::string skelettVon(std::string_view text) { return text::skelett(text::klein(text::gelesen(text))); }

// The same words in look-alike letters, so "Lösсhen" with a Cyrillic с reads as „Löschen“.
const icu::RegexPattern& heikelSkelett() {
  static const std::unique_ptr<icu::RegexPattern> p = [] {
    auto m = uebersetze(skelettMuster(gelesenesMuster()), UREGEX_CASE_INSENSITIVE);
    if (!m) std::abort();
    return m;
  }();
  return *p;
}

// Splits a combination at "+" and spells control as command, since both press the same key here;
// a modifier named twice is pressed once.
std::string alsCmd(std::string_view kombination) {
  std::vector<std::string> teile;
  size_t anfang = 0;
  while (true) {
    size_t plus = kombination.find('+', anfang);
    std::string teil(kombination.substr(anfang, plus == std::string_view::npos ? plus : plus - anfang));
    if (teil == "ctrl") teil = "cmd";
    const bool istLetztes = plus == std::string_view::npos;
    const bool doppelt = !istLetztes && std::find(teile.begin(), teile.end(), teil) != teile.end();
    if (!doppelt) teile.push_back(std::move(teil));
    if (istLetztes) break;
    anfang = plus + 1;
  }
  std::string r;
  for (const auto& t : teile) r += (r.empty() ? "" : "+") + t;
  return r;
}

}  // namespace

// The text as stored, the letters a reader sees, the order they are shown in and the letters they look like:
// a label that reads as „Löschen“ is sensitive however it is spelt, reordered or disguised.
bool istHeikel(std::string_view text) {
  if (findet(heikel(), text) || findet(heikelGelesen(), text::gelesen(text))) return true;
  const std::string gezeigt = text::sichtbar(text);
  if (gezeigt != text && findet(heikelGelesen(), text::gelesen(gezeigt))) return true;
  for (std::string_view t : {std::string_view(text), std::string_view(gezeigt)})
    if (findet(heikelSkelett(), skelettVon(t))) return true;
  return false;
}

bool nenntTerminal(std::string_view text) {
  static constexpr std::string_view terminalMuster =
      R"(terminal|konsole|console|\bshell\b|kommandozeile|befehlszeile|command ?line)";
  static const std::string alsSkelett = skelettMuster(terminalMuster);
  return passt(terminalMuster, text::gelesen(text)) || passt(alsSkelett, skelettVon(text));
}

std::string_view heikelMuster() { return muster; }

const std::set<std::string>& heikleTasten() {
  static const std::set<std::string> tasten = {"cmd+q",      "cmd+delete", "cmd+backspace", "cmd+shift+delete", "cmd+shift+q",
                                               "cmd+enter",  "cmd+return", "cmd+shift+d",   "ctrl+enter"};
  return tasten;
}

bool istHeikleTaste(std::string_view kombination) {
  static const std::set<std::string> alsBefehl = [] {
    std::set<std::string> s;
    for (const auto& t : heikleTasten()) s.insert(alsCmd(t));
    return s;
  }();
  return heikleTasten().count(std::string(kombination)) > 0 || alsBefehl.count(alsCmd(kombination)) > 0;
}

bool passt(std::string_view quelle, std::string_view text, bool beachteGross) {
  // The callers' patterns are a handful of fixed strings used at every step: compile each once.
  static std::mutex schloss;
  static std::map<std::pair<std::string, bool>, std::shared_ptr<const icu::RegexPattern>> fertig;
  std::shared_ptr<const icu::RegexPattern> p;
  {
    std::lock_guard<std::mutex> halt(schloss);
    auto schluessel = std::make_pair(std::string(quelle), beachteGross);
    auto it = fertig.find(schluessel);
    if (it == fertig.end()) {
      if (fertig.size() >= 256) fertig.clear();  // bounded, should a caller ever pass changing patterns
      it = fertig.emplace(std::move(schluessel), uebersetze(quelle, beachteGross ? 0 : UREGEX_CASE_INSENSITIVE)).first;
    }
    p = it->second;
  }
  // An invalid pattern matches nothing.
  return p && findet(*p, text);
}

}  // namespace pelkon
