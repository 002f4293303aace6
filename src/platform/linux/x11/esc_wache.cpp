#include "platform/linux/x11/esc_wache.h"

#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <cstring>

namespace pelkon {

namespace {

// The keyboard is in a window of this process (the bar): raw events see every key, wherever it goes.
bool beiMir(Display* d) {
  const auto w = x11::fokusFenster(d);
  return w && x11::pidVon(d, *w) == getpid();
}

}  // namespace

EscWache::EscWache(EscMarke& marke, std::function<void()> fremd) : marke_(marke), fremd_(std::move(fremd)) {
  d_ = x11::verbinde();
  if (!d_) return;
  Display* d = d_.get();
  int ereignis = 0, fehler = 0;
  if (!XQueryExtension(d, "XInputExtension", &xi_, &ereignis, &fehler)) return;
  int gross = 2, klein = 2;
  if (XIQueryVersion(d, &gross, &klein) != Success) return;
  esc_ = XKeysymToKeycode(d, XK_Escape);
  // Everything synthesised through XTest comes from this device, Pelkon's keys and remote desktops' alike.
  int n = 0;
  if (XIDeviceInfo* geraete = XIQueryDevice(d, XIAllDevices, &n)) {
    for (int i = 0; i < n; ++i)
      if (geraete[i].use == XISlaveKeyboard && std::strstr(geraete[i].name, "XTEST")) xtest_ = geraete[i].deviceid;
    XIFreeDeviceInfo(geraete);
  }
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XIEventMask maske{XIAllMasterDevices, sizeof bits, bits};
  XISelectEvents(d, DefaultRootWindow(d), &maske, 1);
  XSync(d, False);
  faden_ = std::jthread([this](std::stop_token halt) { lauf(halt); });
}

EscWache::~EscWache() {
  if (faden_.joinable()) {
    faden_.request_stop();
    faden_.join();
  }
}

void EscWache::lauf(std::stop_token halt) {
  Display* d = d_.get();
  XEvent e;
  while (x11::naechstes(d, halt, e)) {
    XGenericEventCookie* c = &e.xcookie;
    if (c->type != GenericEvent || c->extension != xi_ || !XGetEventData(d, c)) continue;
    if (c->evtype == XI_RawKeyPress) {
      auto* roh = static_cast<XIRawEvent*>(c->data);
      // A held key repeats; only the press itself counts.
      bool wiederholt = roh->flags & XIKeyRepeat;
      if (!wiederholt && static_cast<unsigned int>(roh->detail) == esc_ && !marke_.eigenes(roh->sourceid == xtest_) &&
          !beiMir(d))
        fremd_();
    }
    XFreeEventData(d, c);
  }
}

}  // namespace pelkon
