#include "platform/linux/x11/kuerzel.h"

#include <poll.h>

#include <X11/XKBlib.h>
#include <X11/Xproto.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <mutex>
#include <vector>

namespace pelkon {
namespace {

// The grab's errors arrive asynchronously and through Xlib's one process-wide handler: while the
// grab is checked, the handler notes a refused grab on this connection and passes on the rest.
std::mutex pruefung;
Display* pruefling = nullptr;
bool verweigert = false;
XErrorHandler vorher = nullptr;

int merke(Display* d, XErrorEvent* e) {
  if (d == pruefling && e->request_code == X_GrabKey && e->error_code == BadAccess) {
    verweigert = true;
    return 0;
  }
  return vorher ? vorher(d, e) : 0;
}

// The modifier bit of a key (NumLock sits on one of Mod1–Mod5, whichever the keymap says).
unsigned int maskeVon(Display* d, KeySym taste) {
  const KeyCode code = XKeysymToKeycode(d, taste);
  unsigned int maske = 0;
  if (XModifierKeymap* karte = XGetModifierMapping(d)) {
    for (int mod = 0; mod < 8; ++mod)
      for (int i = 0; i < karte->max_keypermod; ++i)
        if (code && karte->modifiermap[mod * karte->max_keypermod + i] == code) maske |= 1u << mod;
    XFreeModifiermap(karte);
  }
  return maske;
}

}  // namespace

KuerzelX11::~KuerzelX11() {
  esc_.reset();
  if (faden_.joinable()) {
    faden_.request_stop();
    faden_.join();
  }
}

bool KuerzelX11::global() {
  // Under Wayland the X server sees only its own clients' keys: a grab would fire for almost nothing.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* art = std::getenv("XDG_SESSION_TYPE");
  return !(wayland && *wayland && art && std::string_view(art) == "wayland");
}

bool KuerzelX11::melde(std::function<void()> an, std::function<void()> aus) {
  if (faden_.joinable() || !global()) return false;
  d_ = x11::verbinde();
  if (!d_) return false;
  Display* d = d_.get();
  Window wurzel = DefaultRootWindow(d);
  taste_ = XKeysymToKeycode(d, XK_space);
  if (!taste_) return false;
  // A held key then repeats as presses alone, without releases in between.
  Bool geht = False;
  if (wiederholungErkennen_) XkbSetDetectableAutoRepeat(d, True, &geht);

  const unsigned int mods = Mod1Mask | ShiftMask;
  const unsigned int num = maskeVon(d, XK_Num_Lock), rollen = maskeVon(d, XK_Scroll_Lock);
  std::vector<unsigned int> varianten;
  for (unsigned int lock : {0u, unsigned(LockMask)})
    for (unsigned int n : {0u, num})
      for (unsigned int r : {0u, rollen}) {
        const unsigned int v = mods | lock | n | r;
        if (std::find(varianten.begin(), varianten.end(), v) == varianten.end()) varianten.push_back(v);
      }
  bool frei = true;
  {
    std::lock_guard g(pruefung);
    pruefling = d;
    verweigert = false;
    vorher = XSetErrorHandler(merke);
    for (unsigned int v : varianten) XGrabKey(d, taste_, v, wurzel, False, GrabModeAsync, GrabModeAsync);
    XSync(d, False);
    XSetErrorHandler(vorher);
    frei = !verweigert;
    pruefling = nullptr;
  }
  if (!frei) {
    // Another program holds the combination: let go of the variants that were granted.
    for (unsigned int v : varianten) XUngrabKey(d, taste_, v, wurzel);
    XSync(d, False);
    d_.reset();
    return false;
  }
  an_ = std::move(an);
  aus_ = std::move(aus);
  faden_ = std::jthread([this](std::stop_token halt) { lauf(halt); });
  return true;
}

bool KuerzelX11::escWache(std::function<void()> fremd) {
  esc_ = std::make_unique<EscWache>(marke_, std::move(fremd));
  if (esc_->laeuft()) return true;
  esc_.reset();
  return false;
}

namespace {

// Whether the next event, within a few milliseconds, is a press of the same key at the release's moment;
// then it is taken from the queue.
bool folgtDruck(Display* d, const XEvent& loslassen) {
  pollfd p{ConnectionNumber(d), POLLIN, 0};
  for (int runde = 0; runde < 6; ++runde) {
    if (XEventsQueued(d, QueuedAfterReading) > 0) {
      XEvent weiter;
      XPeekEvent(d, &weiter);
      if (weiter.type != KeyPress || weiter.xkey.keycode != loslassen.xkey.keycode ||
          weiter.xkey.time != loslassen.xkey.time)
        return false;
      XNextEvent(d, &weiter);
      return true;
    }
    if (poll(&p, 1, 5) < 0) return false;
  }
  return false;
}

}  // namespace

void KuerzelX11::lauf(std::stop_token halt) {
  Display* d = d_.get();
  bool unten = false;
  XEvent e;
  while (x11::naechstes(d, halt, e)) {
    if ((e.type != KeyPress && e.type != KeyRelease) || e.xkey.keycode != taste_) continue;
    // Seen once each: the repeats of a held key are presses while it is down.
    if (e.type == KeyPress && !unten) {
      unten = true;
      an_();
    } else if (e.type == KeyRelease && unten) {
      // A server that cannot tell repeats apart sends each as a release and a press of the same moment:
      // the key is still held, and a recording must not end nor the bar close on it.
      // The press may come a moment after its release: it is waited for briefly.
      if (folgtDruck(d, e)) continue;
      unten = false;
      aus_();
    }
  }
}

}  // namespace pelkon
