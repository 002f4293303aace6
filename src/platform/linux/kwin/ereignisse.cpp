#include "platform/linux/kwin/ereignisse.h"


#include <thread>
#include <utility>

#include "platform/linux/tasten/tastencodes.h"

namespace pelkon {

namespace {

using namespace std::chrono_literals;

// Evdev codes of the modifiers Pelkon presses.
constexpr uint32_t strg = 29, umschalt = 42, alt = 56, altGr = 100, esc = 1;

std::vector<uint32_t> modifikatoren(uint64_t flags) {
  std::vector<uint32_t> m;
  // Command has no key of its own here; shortcuts written with it mean Control.
  if (flags & (flagge::cmd | flagge::ctrl)) m.push_back(strg);
  if (flags & flagge::alt) m.push_back(alt);
  if (flags & flagge::shift) m.push_back(umschalt);
  return m;
}

}  // namespace

uint32_t evdevBenannt(uint16_t code) {
  switch (code) {
    case 36: return 28;    // Return
    case 48: return 15;    // Tab
    case 49: return 57;    // Space
    case 51: return 14;    // Backspace
    case 53: return esc;
    case 76: return 96;    // keypad Enter
    case 117: return 111;  // Delete
    case 115: return 102;  // Home
    case 116: return 104;  // Page Up
    case 119: return 107;  // End
    case 121: return 109;  // Page Down
    case 123: return 105;  // Left
    case 124: return 106;  // Right
    case 125: return 108;  // Down
    case 126: return 103;  // Up
    case 122: return 59;   // F1
    case 120: return 60;
    case 99: return 61;
    case 118: return 62;
    case 96: return 63;
    case 97: return 64;
    case 98: return 65;
    case 100: return 66;
    case 101: return 67;
    case 109: return 68;   // F10
    case 103: return 87;   // F11
    case 111: return 88;   // F12
    default: return 0;
  }
}

KWinEreignisse::KWinEreignisse(KWinEingabe& eingabe, Fensterverwalter& fv)
    : eingabe_(eingabe), fv_(fv), folge_(fv), tasten_([this](uint32_t c, bool runter) { return sende(c, runter); }) {}

bool KWinEreignisse::sende(uint32_t code, bool runter) {
  if (code == esc && runter) {
    esc_.gesendet();
    if (beiEsc_) beiEsc_(true);
  }
  const bool ok = eingabe_.taste(code, runter);
  // An Esc that never went down is never let go of: the watch takes Esc back now.
  if (code == esc && beiEsc_ && (!runter || !ok)) beiEsc_(false);
  return ok;
}

bool KWinEreignisse::taste(int32_t pid, uint16_t code, bool runter, uint64_t flags, int64_t) {
  std::lock_guard l(schloss_);
  if (losgelassen_) return false;
  if (!runter) {
    if (!tasten_.lass(pid, code)) return false;
    folge_.weiter();
    return true;
  }
  // A named key, or the key at that place of the keyboard, whatever the layout puts there.
  uint32_t evdev = evdevBenannt(code);
  if (!evdev && code < tasten::evdev.size()) evdev = tasten::evdev[code];
  if (!evdev || !folge_.sichere(pid)) return false;
  std::vector<uint32_t> folge = modifikatoren(flags);
  folge.push_back(evdev);
  return tasten_.halte(pid, code, folge);
}

bool KWinEreignisse::zeichen(int32_t pid, const std::string& zeichen, bool runter, int64_t) {
  std::lock_guard l(schloss_);
  // The whole character goes out with the press; the release only reports how that went.
  if (!runter) return std::exchange(zeichenOk_, false);
  zeichenOk_ = false;
  if (losgelassen_) return false;
  const auto syms = tasten::symbole(zeichen);
  if (syms.empty()) return false;
  const auto karte = eingabe_.karte();
  if (!karte) return false;
  std::vector<XkbKarte::Griff> griffe;
  for (auto s : syms) {
    auto g = karte->griff(static_cast<xkb_keysym_t>(s));
    if (!g) return false;  // not on the layout: the caller sets the field's text instead
    griffe.push_back(*g);
  }
  for (const auto& g : griffe) {
    if (!folge_.sichere(pid)) return false;
    std::vector<uint32_t> folge;
    if (g.altGr) folge.push_back(altGr);
    if (g.umschalt) folge.push_back(umschalt);
    folge.push_back(g.code - 8);
    auto unten = tasten_.druecke(folge);
    if (!unten) return false;
    tasten_.loese(*unten);
  }
  zeichenOk_ = true;
  return true;
}

bool KWinEreignisse::hatLayout() { return eingabe_.karte() != nullptr; }

std::optional<std::string> KWinEreignisse::tastenText(uint16_t code) {
  if (code >= tasten::evdev.size()) return std::nullopt;
  const auto karte = eingabe_.karte();
  if (!karte) return std::nullopt;
  return karte->text(tasten::evdev[code] + 8);
}

void KWinEreignisse::maus(Punkt p, bool runter) {
  eingabe_.zeige(p);
  // A window just under the pointer takes a press only once it has seen the pointer arrive.
  if (runter) std::this_thread::sleep_for(50ms);
  eingabe_.knopf(runter);
}

// Fake input cannot tell where the pointer is; KWin can.
std::optional<Punkt> KWinEreignisse::zeiger() { return fv_.zeiger(); }

void KWinEreignisse::bewegeZeiger(Punkt p) { eingabe_.zeige(p); }

bool KWinEreignisse::rad(Punkt p, int schritte) {
  bewegeZeiger(p);
  // The window under the pointer takes the wheel once it has seen the pointer arrive.
  std::this_thread::sleep_for(50ms);
  return eingabe_.rad(schritte);
}

void KWinEreignisse::lassLos() {
  std::lock_guard l(schloss_);
  losgelassen_ = true;
  tasten_.lassAlle();
}

}  // namespace pelkon
