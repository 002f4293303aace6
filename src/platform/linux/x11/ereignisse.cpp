#include "platform/linux/x11/ereignisse.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <glib.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "platform/linux/linux.h"
#include "platform/linux/tasten/tastencodes.h"

namespace pelkon {
namespace {

using namespace std::chrono_literals;

using tasten::benannt;
using tasten::evdev;
using tasten::symbole;

}  // namespace

X11Ereignisse::X11Ereignisse() = default;

X11Ereignisse::~X11Ereignisse() {
  if (aufraeumer_.joinable()) {
    aufraeumer_.request_stop();
    aufraeumer_.join();
  }
  std::lock_guard l(schloss_);
  // A character typed a moment ago may not have been read yet: with its code given back at once, the
  // program would read the restored map and drop it.
  const auto rest = benutzt_ + ruhe - std::chrono::steady_clock::now();
  if (!gebunden_.empty() && rest > 0ms) std::this_thread::sleep_for(rest);
  gibFrei();
}

void X11Ereignisse::lassLos() {
  std::lock_guard l(schloss_);
  losgelassen_ = true;
  gibFrei();
}

// XTest keeps a key down after its client is gone: nothing may stay pressed or borrowed.
void X11Ereignisse::gibFrei() {
  if (!d_) return;
  for (auto& [taste, codes] : gedrueckt_) {
    XTestFakeKeyEvent(d_.get(), codes.first, False, CurrentTime);
    for (auto m : codes.second) XTestFakeKeyEvent(d_.get(), m, False, CurrentTime);
  }
  gedrueckt_.clear();
  loese();
  XSync(d_.get(), False);
}

bool X11Ereignisse::bereit() {
  if (!versucht_) {
    versucht_ = true;
    auto d = x11::verbinde();
    int ereignis = 0, fehler = 0, gross = 0, klein = 0;
    if (d && XTestQueryExtension(d.get(), &ereignis, &fehler, &gross, &klein)) {
      d_ = std::move(d);
      belegung_ = std::make_unique<XkbBelegung>();
      aufraeumer_ = std::jthread([this](std::stop_token halt) { aufraeumen(halt); });
    }
  }
  return d_ != nullptr;
}

bool X11Ereignisse::sichereTastatur(int32_t pid) {
  auto jetzt = std::chrono::steady_clock::now();
  bool neueFolge = pid != letzterPid_ || jetzt - letzteTaste_ > folge;
  letzterPid_ = pid;
  letzteTaste_ = jetzt;
  if (x11::hatTastatur(d_.get(), pid)) return true;
  // Mid-sequence the user (or another program) took the keyboard: typing on would land there.
  if (!neueFolge) return false;
  auto w = x11::fensterVon(d_.get(), pid);
  if (!w) return false;
  bool ok = x11::aktiviere(d_.get(), *w, 2000ms);
  letzteTaste_ = std::chrono::steady_clock::now();
  return ok;
}

std::optional<KeyCode> X11Ereignisse::xCode(uint16_t code) {
  if (KeySym s = benannt(code); s != NoSymbol) {
    KeyCode k = XKeysymToKeycode(d_.get(), s);
    if (k) return k;
  }
  if (code < evdev.size()) return static_cast<KeyCode>(evdev[code] + 8);
  return std::nullopt;
}

std::vector<KeyCode> X11Ereignisse::modifikatoren(uint64_t flags) {
  std::vector<KeySym> syms;
  // Command has no key of its own here; shortcuts written with it mean Control.
  if (flags & (flagge::cmd | flagge::ctrl)) syms.push_back(XK_Control_L);
  if (flags & flagge::alt) syms.push_back(XK_Alt_L);
  if (flags & flagge::shift) syms.push_back(XK_Shift_L);
  std::vector<KeyCode> codes;
  for (auto s : syms)
    if (KeyCode k = XKeysymToKeycode(d_.get(), s)) codes.push_back(k);
  return codes;
}

bool X11Ereignisse::taste(int32_t pid, uint16_t code, bool runter, uint64_t flags, int64_t) {
  std::lock_guard l(schloss_);
  if (losgelassen_ || !bereit()) return false;
  auto schluessel = std::pair{pid, code};
  if (!runter) {
    auto it = gedrueckt_.find(schluessel);
    if (it == gedrueckt_.end()) return false;
    XTestFakeKeyEvent(d_.get(), it->second.first, False, CurrentTime);
    for (auto m = it->second.second.rbegin(); m != it->second.second.rend(); ++m)
      XTestFakeKeyEvent(d_.get(), *m, False, CurrentTime);
    gedrueckt_.erase(it);
    XSync(d_.get(), False);
    letzteTaste_ = std::chrono::steady_clock::now();
    return true;
  }
  auto k = xCode(code);
  if (!k || !sichereTastatur(pid)) return false;
  auto mods = modifikatoren(flags);
  for (auto m : mods) XTestFakeKeyEvent(d_.get(), m, True, CurrentTime);
  if (code == 53) esc_.gesendet();
  XTestFakeKeyEvent(d_.get(), *k, True, CurrentTime);
  XSync(d_.get(), False);
  gedrueckt_[schluessel] = {*k, std::move(mods)};
  return true;
}

void X11Ereignisse::tippe(KeyCode k, bool shift) {
  KeyCode s = shift ? XKeysymToKeycode(d_.get(), XK_Shift_L) : 0;
  if (s) XTestFakeKeyEvent(d_.get(), s, True, CurrentTime);
  XTestFakeKeyEvent(d_.get(), k, True, CurrentTime);
  XTestFakeKeyEvent(d_.get(), k, False, CurrentTime);
  if (s) XTestFakeKeyEvent(d_.get(), s, False, CurrentTime);
}

bool X11Ereignisse::zeichen(int32_t pid, const std::string& zeichen, bool runter, int64_t) {
  std::lock_guard l(schloss_);
  // The whole character goes out with the press; the release only reports how that went.
  if (!runter) return std::exchange(zeichenOk_, false);
  zeichenOk_ = false;
  if (losgelassen_ || !bereit()) return false;
  auto syms = symbole(zeichen);
  if (syms.empty()) return false;
  for (auto sym : syms) {
    if (!sichereTastatur(pid)) return false;
    std::optional<XkbBelegung::Griff> griff;
    // With Caps Lock on, a bound key (same symbol on both levels) keeps the letter's case.
    if (!belegung_->grossGesperrt()) griff = belegung_->finde(static_cast<xkb_keysym_t>(sym));
    if (griff && std::find(frei_.begin(), frei_.end(), griff->code) != frei_.end()) griff.reset();
    if (griff) {
      tippe(static_cast<KeyCode>(griff->code), griff->shift);
    } else {
      auto k = binde(sym);
      if (!k) return false;
      tippe(*k, false);
    }
    if (sym == XK_Escape) esc_.gesendet();
    benutzt_ = std::chrono::steady_clock::now();
  }
  XSync(d_.get(), False);
  zeichenOk_ = true;
  return true;
}

std::optional<KeyCode> X11Ereignisse::binde(KeySym sym) {
  if (auto it = gebunden_.find(sym); it != gebunden_.end()) return it->second;
  if (frei_.empty()) {
    int min = 0, max = 0, proCode = 0;
    XDisplayKeycodes(d_.get(), &min, &max);
    KeySym* karte = XGetKeyboardMapping(d_.get(), static_cast<KeyCode>(min), max - min + 1, &proCode);
    if (!karte) return std::nullopt;
    std::unique_ptr<KeySym, decltype(&XFree)> frei(karte, &XFree);
    // From the top: the highest codes are the least likely to exist on a real keyboard.
    for (int c = max; c >= min; --c) {
      bool leer = true;
      for (int i = 0; i < proCode; ++i) leer = leer && karte[(c - min) * proCode + i] == NoSymbol;
      if (leer) frei_.push_back(static_cast<KeyCode>(c));
    }
    if (frei_.empty()) return std::nullopt;
  }
  std::optional<KeyCode> code;
  for (auto c : frei_) {
    bool belegt = std::any_of(gebunden_.begin(), gebunden_.end(), [c](auto& g) { return g.second == c; });
    if (!belegt) {
      code = c;
      break;
    }
  }
  if (!code) {
    // Every spare code is lent out: give them back, and let programs read the map before reuse.
    loese();
    std::this_thread::sleep_for(50ms);
    code = frei_.front();
  }
  KeySym syms[2] = {sym, sym};
  XChangeKeyboardMapping(d_.get(), *code, 2, syms, 1);
  XSync(d_.get(), False);
  gebunden_[sym] = *code;
  return code;
}

void X11Ereignisse::loese() {
  if (gebunden_.empty()) return;
  for (auto& [sym, code] : gebunden_) {
    KeySym leer[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(d_.get(), code, 2, leer, 1);
  }
  XSync(d_.get(), False);
  gebunden_.clear();
}

void X11Ereignisse::aufraeumen(std::stop_token halt) {
  std::unique_lock l(schloss_);
  while (!halt.stop_requested()) {
    wecker_.wait_for(l, halt, 200ms, [] { return false; });
    // Programs read the map when a key arrives; giving the codes back only after a rest keeps
    // slow readers from seeing the restored map for a key bound a moment ago.
    if (!gebunden_.empty() && std::chrono::steady_clock::now() - benutzt_ > ruhe) loese();
  }
}

bool X11Ereignisse::hatLayout() {
  std::lock_guard l(schloss_);
  return bereit() && belegung_->aktuell();
}

std::optional<std::string> X11Ereignisse::tastenText(uint16_t code) {
  std::lock_guard l(schloss_);
  if (!bereit() || code >= evdev.size()) return std::nullopt;
  return belegung_->text(evdev[code] + 8);
}

void X11Ereignisse::maus(Punkt p, bool runter) {
  std::lock_guard l(schloss_);
  if (!bereit()) return;
  XTestFakeMotionEvent(d_.get(), DefaultScreen(d_.get()), static_cast<int>(p.x), static_cast<int>(p.y), CurrentTime);
  XTestFakeButtonEvent(d_.get(), 1, runter ? True : False, CurrentTime);
  XSync(d_.get(), False);
}

std::optional<Punkt> X11Ereignisse::zeiger() {
  std::lock_guard l(schloss_);
  if (!bereit()) return std::nullopt;
  Window root = 0, kind = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned int maske = 0;
  if (!XQueryPointer(d_.get(), DefaultRootWindow(d_.get()), &root, &kind, &x, &y, &wx, &wy, &maske))
    return std::nullopt;
  return Punkt{static_cast<double>(x), static_cast<double>(y)};
}

void X11Ereignisse::bewegeZeiger(Punkt p) {
  std::lock_guard l(schloss_);
  if (!bereit()) return;
  XTestFakeMotionEvent(d_.get(), DefaultScreen(d_.get()), static_cast<int>(p.x), static_cast<int>(p.y), CurrentTime);
  XSync(d_.get(), False);
}

// Buttons 4 and 5 are the wheel's notches up and down: programs scroll the view under the pointer and
// select nothing, as for a user's wheel.
bool X11Ereignisse::rad(Punkt p, int schritte) {
  std::lock_guard l(schloss_);
  if (losgelassen_ || !bereit()) return false;
  XTestFakeMotionEvent(d_.get(), DefaultScreen(d_.get()), static_cast<int>(p.x), static_cast<int>(p.y), CurrentTime);
  const unsigned int knopf = schritte < 0 ? 4 : 5;
  for (int i = 0; i < std::abs(schritte); ++i) {
    XTestFakeButtonEvent(d_.get(), knopf, True, CurrentTime);
    XTestFakeButtonEvent(d_.get(), knopf, False, CurrentTime);
  }
  XSync(d_.get(), False);
  return true;
}

}  // namespace pelkon
