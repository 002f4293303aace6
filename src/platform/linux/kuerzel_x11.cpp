#include "platform/linux/kuerzel_x11.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <string_view>

namespace pelkon {

namespace {

// The grab only matches the exact modifier state, so it is taken with every lock key on and off too.
constexpr unsigned int sperrTasten[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// The modifier bit Alt sits on in this keymap (Mod1 almost everywhere).
unsigned int altBit(Display* d) {
  unsigned int bit = Mod1Mask;
  const KeyCode alt = XKeysymToKeycode(d, XK_Alt_L);
  if (XModifierKeymap* karte = XGetModifierMapping(d)) {
    for (int m = 0; m < 8; ++m)
      for (int i = 0; i < karte->max_keypermod; ++i)
        if (alt && karte->modifiermap[m * karte->max_keypermod + i] == alt) bit = 1u << m;
    XFreeModifiermap(karte);
  }
  return bit;
}

}  // namespace

X11Kuerzel::~X11Kuerzel() {
  escWacheAus();
  if (faden_.joinable()) {
    faden_.request_stop();
    faden_.join();
  }
  if (d_) x11::vergissFehler(d_.get());
}

bool X11Kuerzel::global() {
  // Under Wayland the X server only sees its own clients' keys: a grab would fire for almost nothing.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* art = std::getenv("XDG_SESSION_TYPE");
  return !(wayland && *wayland && art && std::string_view(art) == "wayland");
}

bool X11Kuerzel::melde(std::function<void()> an, std::function<void()> aus) {
  std::lock_guard l(schloss_);
  if (!global()) return false;
  if (d_) return false;
  auto v = x11::verbinde();
  if (!v) return false;
  Display* d = v.get();
  const KeyCode taste = XKeysymToKeycode(d, XK_space);
  if (!taste) return false;
  const unsigned int mods = ShiftMask | altBit(d);
  const Window wurzel = DefaultRootWindow(d);
  const unsigned long ab = NextRequest(d);
  for (unsigned int sperre : sperrTasten) XGrabKey(d, taste, mods | sperre, wurzel, False, GrabModeAsync, GrabModeAsync);
  XSync(d, False);
  // Another program holding the combination answers with BadAccess, and only then.
  if (x11::abgelehnt(d, ab, BadAccess)) {
    for (unsigned int sperre : sperrTasten) XUngrabKey(d, taste, mods | sperre, wurzel);
    XSync(d, False);
    x11::vergissFehler(d);
    return false;
  }
  // A held key then repeats as presses only, so a press and its release are seen once each.
  Bool geht = False;
  XkbSetDetectableAutoRepeat(d, True, &geht);
  taste_ = taste;
  an_ = std::move(an);
  aus_ = std::move(aus);
  d_ = std::move(v);
  faden_ = std::jthread([this](std::stop_token halt) { lauf(halt); });
  return true;
}

void X11Kuerzel::lauf(std::stop_token halt) {
  bool unten = false;
  XEvent e;
  while (x11::naechstes(d_.get(), halt, e)) {
    if ((e.type != KeyPress && e.type != KeyRelease) || e.xkey.keycode != taste_) continue;
    if (e.type == KeyPress && !unten) {
      unten = true;
      an_();
    } else if (e.type == KeyRelease && unten) {
      unten = false;
      aus_();
    }
  }
}

bool X11Kuerzel::escWache(std::function<void()> fremd) {
  std::lock_guard l(schloss_);
  wache_.reset();
  wache_ = std::make_unique<EscWache>(marke_, std::move(fremd));
  if (wache_->laeuft()) return true;
  wache_.reset();
  return false;
}

void X11Kuerzel::escWacheAus() {
  std::unique_ptr<EscWache> weg;
  {
    std::lock_guard l(schloss_);
    weg = std::move(wache_);
  }
}

}  // namespace pelkon
