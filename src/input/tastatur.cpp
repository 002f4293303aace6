/*
 * Turns a written key combination into a key code with modifier flags and posts it, or the
 * characters of a text, to a process as down and up events. erkenne is the shared parser: druecke
 * presses what it returns and istHeikleTaste compares its results, so both judge a spelling alike.
 * A guard passed to druecke or schreibe gets the same Tastendruck that the predicates here take.
 */
#include "input/tastatur.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "input/tasten.h"
#include "rules/heikel.h"
#include "rules/text.h"

namespace pelkon {

namespace {

using namespace std::chrono_literals;

// Keys outside the main typing block are never tried.
constexpr uint16_t letzteZeichenTaste = 49;

// The pieces between the plus signs, empty ones included.
std::vector<std::string_view> teile(std::string_view t) {
  std::vector<std::string_view> r;
  size_t von = 0;
  // With <= a trailing plus still yields its empty piece: "ctrl+" gives "ctrl", then "" at von =
  // 5. Even an empty text gives one piece, so back() in erkenne has an element to return.
  while (von <= t.size()) {
    size_t bis = t.find('+', von);
    if (bis == std::string_view::npos) bis = t.size();
    r.push_back(t.substr(von, bis - von));
    von = bis + 1;
  }
  return r;
}

// Command and control both press Control.
uint64_t gefaltet(uint64_t flags) { return flags & flagge::cmd ? (flags & ~flagge::cmd) | flagge::ctrl : flags; }

// Synthetic keys reach the X server's and the system's own actions too: Control+Alt+Backspace ends the whole
// session where the desktop enables it, Control+Alt+Delete logs out or restarts, with or without shift.
bool beendetSitzung(const Tastendruck& d) {
  const uint64_t f = gefaltet(d.flags);
  return (d.code == tasten().at("backspace") || d.code == tasten().at("delete")) && (f & flagge::ctrl) &&
         (f & flagge::alt);
}

// The codes are not consecutive (f1 is 122, f2 120, f3 99), so a range check cannot replace the
// lookup by name.
bool istFunktionstaste(uint16_t code) {
  for (int i = 1; i <= 12; ++i)
    if (tasten().at("f" + std::to_string(i)) == code) return true;
  return false;
}

}  // namespace

std::optional<uint16_t> zeichenTaste(Ereignisse& e, std::string_view zeichen) {
  if (!e.hatLayout()) return std::nullopt;
  const std::string gesucht = text::klein(zeichen);
  for (uint16_t code = 0; code <= letzteZeichenTaste; ++code) {
    auto t = e.tastenText(code);
    if (!t || t->empty()) continue;
    // Both sides are folded, so "Q" finds the key that types "q", without adding shift. The lowest
    // matching code wins.
    if (text::klein(*t) == gesucht) return code;
  }
  return std::nullopt;
}

std::optional<Tastendruck> erkenne(Ereignisse& e, std::string_view kombination) {
  // The pieces are views into t, so t must stay alive and unchanged while they are used.
  const std::string t = normTaste(kombination);
  const auto stuecke = teile(t);
  if (std::any_of(stuecke.begin(), stuecke.end(), [](std::string_view s) { return s.empty(); })) return std::nullopt;

  Tastendruck druck;
  if (auto it = tasten().find(stuecke.back()); it != tasten().end()) {
    druck.code = it->second;
    druck.zeichen = it->second == 49;
  } else if (auto code = zeichenTaste(e, stuecke.back())) {
    druck.code = *code;
    druck.zeichen = true;
  } else {
    return std::nullopt;
  }
  // Everything before the last piece must be a modifier, so "a+b" is none. Repeats change nothing
  // under OR; "cmd+shift+t" gives 0x100000 | 0x20000 = 0x120000.
  for (size_t i = 0; i + 1 < stuecke.size(); ++i) {
    auto m = modifikatoren().find(stuecke[i]);
    if (m == modifikatoren().end()) return std::nullopt;
    druck.flags |= m->second;
  }
  // Control+Alt with a function key switches the X server to a text console: the user's desktop would be gone.
  const uint64_t f = gefaltet(druck.flags);
  if (istFunktionstaste(druck.code) && (f & flagge::ctrl) && (f & flagge::alt)) return std::nullopt;
  return druck;
}

bool istHeikleTaste(Ereignisse& e, std::string_view kombination) {
  const auto druck = erkenne(e, kombination);
  if (!druck) return false;
  if (beendetSitzung(*druck)) return true;
  for (const auto& heikel : heikleTasten()) {
    // List entries are resolved on the current layout too; one that is not recognised there
    // matches nothing.
    const auto h = erkenne(e, heikel);
    if (h && h->code == druck->code && gefaltet(h->flags) == gefaltet(druck->flags)) return true;
  }
  return false;
}

bool bewegtNur(const Tastendruck& d) {
  const auto& t = tasten();
  const bool bewegend = d.code == t.at("tab") || d.code == t.at("esc") || d.code == t.at("left") ||
                        d.code == t.at("right") || d.code == t.at("up") || d.code == t.at("down") ||
                        d.code == t.at("home") || d.code == t.at("end") || d.code == t.at("pageup") ||
                        d.code == t.at("pagedown");
  return bewegend && !d.zeichen && (d.flags & ~flagge::shift) == 0;
}

bool fuegtEin(Ereignisse& e, const Tastendruck& d) {
  if (d.code == tasten().at("insert") && (d.flags & flagge::shift)) return true;
  // v is looked up in the layout, so the check follows the key that types it; without a layout
  // only shift+insert counts.
  const auto v = zeichenTaste(e, "v");
  return v && d.code == *v && (gefaltet(d.flags) & flagge::ctrl);
}

bool druecke(Plattform& p, std::string_view kombination, int32_t pid, const Torwache& wache) {
  const auto druck = erkenne(p.ereignisse, kombination);
  if (!druck) return false;
  // Asked once before the key goes down and not again before the release, so a refusal cannot
  // leave the key held.
  if (wache && !wache(*druck)) return false;
  for (bool runter : {true, false}) {
    if (!p.ereignisse.taste(pid, druck->code, runter, druck->flags, marke)) return false;
    p.uhr.schlafe(12ms);
  }
  return true;
}

bool schreibe(Plattform& p, std::string_view text, int32_t pid, const Torwache& wache) {
  Tastendruck taste;
  taste.zeichen = true;
  for (const auto& zeichen : text::zeichen(text)) {
    // The guard sees the same value for every character: code 0, no flags, zeichen set. It can
    // stop midway; what was typed before stays.
    if (wache && !wache(taste)) return false;
    for (bool runter : {true, false})
      if (!p.ereignisse.zeichen(pid, zeichen, runter, marke)) return false;
    p.uhr.schlafe(4ms);
  }
  return true;
}

}  // namespace pelkon
