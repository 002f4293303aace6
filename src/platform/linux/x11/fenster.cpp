#include "platform/linux/x11/fenster.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <thread>

#include "platform/abbruch.h"

namespace pelkon::x11 {
namespace {

struct XFrei {
  void operator()(void* p) const {
    if (p) XFree(p);
  }
};
template <typename T>
using XZeiger = std::unique_ptr<T, XFrei>;

// Windows vanish between any two requests; Xlib's default handler would end the whole program.
int ignoriere(Display*, XErrorEvent*) { return 0; }
// So would a display that goes away, leaving the run's children behind; Xlib fails every later request instead.
int verloren(Display*) { return 0; }

// Connections whose display went away. XCloseDisplay on such a connection can wait forever for a
// thread that was reading from it when the error struck, so they are not closed through Xlib.
std::mutex verlorenSchloss;
std::set<Display*>& verlorene() {
  static std::set<Display*> s;
  return s;
}
void bleibe(Display* d, void*) {
  {
    std::lock_guard l(verlorenSchloss);
    verlorene().insert(d);
  }
  abbruch::desktopWeg();
}

Window wurzel(Display* d) { return DefaultRootWindow(d); }
bool hatWmState(Display* d, Window w);

std::optional<Window> elternVon(Display* d, Window w) {
  Window root = 0, eltern = 0;
  Window* kinder = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, w, &root, &eltern, &kinder, &n)) return std::nullopt;
  XZeiger<Window> frei(kinder);
  return eltern;
}

bool hatWmState(Display* d, Window w) {
  Atom typ = 0;
  int format = 0;
  unsigned long n = 0, rest = 0;
  unsigned char* daten = nullptr;
  bool da = XGetWindowProperty(d, w, atom(d, "WM_STATE"), 0, 0, False, AnyPropertyType, &typ, &format, &n, &rest,
                               &daten) == Success &&
            typ != None;
  XZeiger<unsigned char> frei(daten);
  return da;
}

// The focus lies in a window of this process.
bool fokusBei(Display* d, int32_t pid) {
  auto w = fokusFenster(d);
  return w && pidVon(d, *w) == pid;
}

}  // namespace

Verbindung verbinde() {
  static std::once_flag einmal;
  std::call_once(einmal, [] {
    XSetErrorHandler(ignoriere);
    XSetIOErrorHandler(verloren);
  });
  Verbindung v(XOpenDisplay(nullptr));
  if (v) XSetIOErrorExitHandler(v.get(), bleibe, nullptr);
  return v;
}

void Schliesser::operator()(Display* d) const {
  if (!d) return;
  {
    std::lock_guard l(verlorenSchloss);
    if (verlorene().erase(d)) {
      // The socket is closed; the rest of the dead connection's memory is left to the process.
      close(ConnectionNumber(d));
      return;
    }
  }
  XCloseDisplay(d);
}

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

std::vector<unsigned long> zahlen(Display* d, Window w, const char* name) {
  Atom typ = 0;
  int format = 0;
  unsigned long n = 0, rest = 0;
  unsigned char* daten = nullptr;
  std::vector<unsigned long> werte;
  if (XGetWindowProperty(d, w, atom(d, name), 0, 4096, False, AnyPropertyType, &typ, &format, &n, &rest, &daten) ==
      Success) {
    XZeiger<unsigned char> frei(daten);
    // Xlib hands 32-bit properties over as longs.
    if (daten && format == 32) {
      auto* z = reinterpret_cast<unsigned long*>(daten);
      werte.assign(z, z + n);
    }
  }
  return werte;
}

std::optional<std::string> text(Display* d, Window w, const char* name) {
  Atom typ = 0;
  int format = 0;
  unsigned long n = 0, rest = 0;
  unsigned char* daten = nullptr;
  if (XGetWindowProperty(d, w, atom(d, name), 0, 4096, False, AnyPropertyType, &typ, &format, &n, &rest, &daten) !=
      Success)
    return std::nullopt;
  XZeiger<unsigned char> frei(daten);
  if (!daten || format != 8) return std::nullopt;
  return std::string(reinterpret_cast<char*>(daten), n);
}

std::optional<Window> fokusFenster(Display* d) {
  Window fokus = 0;
  int zurueck = 0;
  XGetInputFocus(d, &fokus, &zurueck);
  if (fokus == None || fokus == PointerRoot) return std::nullopt;
  for (Window w = fokus; w && w != wurzel(d);) {
    if (pidVon(d, w)) return w;
    if (hatWmState(d, w)) return std::nullopt;
    auto e = elternVon(d, w);
    if (!e) return std::nullopt;
    w = *e;
  }
  return std::nullopt;
}

std::optional<Window> aktivesFenster(Display* d) {
  auto w = zahlen(d, wurzel(d), "_NET_ACTIVE_WINDOW");
  if (w.empty() || w[0] == 0) return std::nullopt;
  return static_cast<Window>(w[0]);
}

std::optional<int32_t> pidVon(Display* d, Window w) {
  auto p = zahlen(d, w, "_NET_WM_PID");
  if (p.empty() || p[0] == 0) return std::nullopt;
  return static_cast<int32_t>(p[0]);
}

std::vector<Window> stapel(Display* d) {
  auto liste = zahlen(d, wurzel(d), "_NET_CLIENT_LIST_STACKING");
  if (liste.empty()) liste = zahlen(d, wurzel(d), "_NET_CLIENT_LIST");
  return {liste.begin(), liste.end()};
}

std::optional<Window> fensterVon(Display* d, int32_t pid) {
  auto s = stapel(d);
  for (auto it = s.rbegin(); it != s.rend(); ++it)
    if (pidVon(d, *it) == pid) return *it;
  return std::nullopt;
}

std::vector<std::string> klassen(Display* d, Window w) {
  std::vector<std::string> k;
  auto t = text(d, w, "WM_CLASS");
  if (!t) return k;
  size_t anfang = 0;
  while (anfang < t->size()) {
    size_t ende = t->find('\0', anfang);
    if (ende == std::string::npos) ende = t->size();
    if (ende > anfang) k.push_back(t->substr(anfang, ende - anfang));
    anfang = ende + 1;
  }
  return k;
}

bool hatTastatur(Display* d, int32_t pid) {
  if (!fokusBei(d, pid)) return false;
  // Without a window manager that names the active window the focus alone decides.
  auto aktiv = aktivesFenster(d);
  return !aktiv || pidVon(d, *aktiv) == pid;
}

bool aktiviere(Display* d, Window w, std::chrono::milliseconds hoechstens) {
  auto pid = pidVon(d, w);
  if (!pid) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = atom(d, "_NET_ACTIVE_WINDOW");
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // from a pager-like tool: window managers obey without focus-stealing checks
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, wurzel(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d, False);
  auto ende = std::chrono::steady_clock::now() + hoechstens;
  for (;;) {
    if (aktivesFenster(d) == w && fokusBei(d, *pid)) return true;
    if (std::chrono::steady_clock::now() >= ende) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::optional<Window> clientBei(Display* d, int x, int y) {
  int bx = 0, by = 0;
  Window oben = 0;
  if (!XTranslateCoordinates(d, wurzel(d), wurzel(d), x, y, &bx, &by, &oben) || !oben) return std::nullopt;
  // Pop-up menus and tooltips are not managed, yet carry their program's pid themselves.
  if (pidVon(d, oben) && !hatWmState(d, oben)) return oben;
  for (Window w = oben; w;) {
    if (hatWmState(d, w)) return w;
    Window kind = 0;
    if (!XTranslateCoordinates(d, wurzel(d), w, x, y, &bx, &by, &kind)) return std::nullopt;
    w = kind;
  }
  return std::nullopt;
}

std::optional<int32_t> pidBei(double x, double y) {
  auto v = verbinde();
  if (!v) return std::nullopt;
  auto w = clientBei(v.get(), static_cast<int>(x), static_cast<int>(y));
  if (!w) return std::nullopt;
  return pidVon(v.get(), *w);
}

namespace {

// A watch thread's wake-up channel: a stop request writes to it, so the wait ends at once.
class Wecker {
 public:
  Wecker() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Wecker() {
    if (fd_ >= 0) close(fd_);
  }
  Wecker(const Wecker&) = delete;
  Wecker& operator=(const Wecker&) = delete;
  int fd() const { return fd_; }
  void wecke() const {
    uint64_t eins = 1;
    if (fd_ >= 0 && write(fd_, &eins, sizeof eins) < 0) {
      // Full or closed: a wake-up is pending anyway.
    }
  }

 private:
  int fd_;
};

}  // namespace

bool naechstes(Display* d, std::stop_token halt, XEvent& e) {
  static thread_local Wecker wecker;
  // Runs on the thread asking for the stop: it wakes this thread's channel, not its own.
  std::stop_callback weckruf(halt, [w = &wecker] { w->wecke(); });
  pollfd p[2] = {{ConnectionNumber(d), POLLIN, 0}, {wecker.fd(), POLLIN, 0}};
  // Without a wake-up channel, a short timeout notices the stop request.
  const int warten = wecker.fd() >= 0 ? -1 : 100;
  while (!halt.stop_requested()) {
    if (XPending(d)) {
      XNextEvent(d, &e);
      return true;
    }
    if (poll(p, wecker.fd() >= 0 ? 2 : 1, warten) > 0 && (p[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
      abbruch::desktopWeg();
      return false;
    }
  }
  return false;
}

}  // namespace pelkon::x11
