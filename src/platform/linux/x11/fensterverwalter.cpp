#include "platform/linux/x11/fensterverwalter.h"

#include <X11/Xutil.h>

namespace pelkon {

bool X11Fensterverwalter::bereit() {
  if (!versucht_) {
    versucht_ = true;
    d_ = x11::verbinde();
  }
  return d_ != nullptr;
}

Fensterinfo X11Fensterverwalter::info(Window w, std::optional<Window> aktiv) {
  Display* d = d_.get();
  Fensterinfo f;
  f.id = w;
  f.pid = x11::pidVon(d, w).value_or(0);
  f.titel = x11::text(d, w, "_NET_WM_NAME").value_or(x11::text(d, w, "WM_NAME").value_or(""));
  f.klassen = x11::klassen(d, w);
  f.aktiv = aktiv == w;
  XWindowAttributes a{};
  int x = 0, y = 0;
  Window kind = 0;
  if (XGetWindowAttributes(d, w, &a) && XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &kind)) {
    f.puffer = {double(x), double(y), double(a.width), double(a.height)};
    f.rahmen = f.puffer;
    // Client-side decorations draw a shadow margin inside the X window.
    if (auto rand = x11::zahlen(d, w, "_GTK_FRAME_EXTENTS"); rand.size() == 4) {
      f.rahmen.x += double(rand[0]);
      f.rahmen.y += double(rand[2]);
      f.rahmen.breite -= double(rand[0] + rand[1]);
      f.rahmen.hoehe -= double(rand[2] + rand[3]);
    }
  }
  return f;
}

std::vector<Fensterinfo> X11Fensterverwalter::fenster() {
  std::lock_guard l(schloss_);
  std::vector<Fensterinfo> alle;
  if (!bereit()) return alle;
  const auto aktiv = x11::aktivesFenster(d_.get());
  for (Window w : x11::stapel(d_.get())) alle.push_back(info(w, aktiv));
  return alle;
}

std::optional<Fensterinfo> X11Fensterverwalter::vorne() {
  std::lock_guard l(schloss_);
  if (!bereit()) return std::nullopt;
  // Until the window manager has published the active window, the keyboard focus tells.
  auto w = x11::aktivesFenster(d_.get());
  if (!w) w = x11::fokusFenster(d_.get());
  if (!w || !x11::pidVon(d_.get(), *w)) return std::nullopt;
  return info(*w, w);
}

bool X11Fensterverwalter::aktiviere(uint64_t id, std::chrono::milliseconds hoechstens) {
  // The wait for the window manager runs on a connection of its own, so the other questions are not held up.
  auto eigene = x11::verbinde();
  return eigene && x11::aktiviere(eigene.get(), static_cast<Window>(id), hoechstens);
}

// Through the stacking order of the root's children: pop-up menus are not managed, yet lie on top.
std::optional<int32_t> X11Fensterverwalter::pidBei(Punkt p) { return x11::pidBei(p.x, p.y); }

bool X11Fensterverwalter::hatTastatur(int32_t pid) {
  std::lock_guard l(schloss_);
  return bereit() && x11::hatTastatur(d_.get(), pid);
}

}  // namespace pelkon
