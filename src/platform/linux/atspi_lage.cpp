// Where elements are on the screen (GTK 4 extents are window-relative) and which one lies at a point.
#include <atspi/atspi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/linux/atspi_intern.h"

namespace pelkon {
namespace atspi {

Display* X11Lage::anzeige() {
  if (!versucht_) {
    versucht_ = true;
    if (std::getenv("DISPLAY")) anzeige_ = x11::verbinde();
  }
  return anzeige_.get();
}

std::optional<AtspiZugang::VornesFenster> X11Lage::vorne(int32_t pid) {
  Display* d = anzeige();
  if (!d) return std::nullopt;
  auto w = x11::vorneVon(d, pid);
  auto l = w ? x11::lageVon(d, *w) : std::nullopt;
  if (!l) return std::nullopt;
  return AtspiZugang::VornesFenster{l->titel, Rechteck{static_cast<double>(l->x), static_cast<double>(l->y),
                                                       static_cast<double>(l->breite), static_cast<double>(l->hoehe)}};
}

std::optional<Punkt> X11Lage::ursprung(int32_t pid, const std::string& titel) {
  Display* d = anzeige();
  if (!d) return std::nullopt;
  std::vector<Window> kandidaten;
  Window passend = 0;
  for (Window w : x11::stapel(d)) {
    if (x11::pidVon(d, w) != pid) continue;
    kandidaten.push_back(w);
    if (!passend && x11::text(d, w, "_NET_WM_NAME") == titel) passend = w;
  }
  if (!passend && kandidaten.size() == 1) passend = kandidaten[0];
  if (!passend) return std::nullopt;
  int x = 0, y = 0;
  Window kind = 0;
  if (!XTranslateCoordinates(d, passend, DefaultRootWindow(d), 0, 0, &x, &y, &kind)) return std::nullopt;
  // Client-side decorations draw a shadow margin inside the X window.
  auto rand = x11::zahlen(d, passend, "_GTK_FRAME_EXTENTS");
  if (rand.size() == 4) {
    x += static_cast<int>(rand[0]);
    y += static_cast<int>(rand[2]);
  }
  return Punkt{static_cast<double>(x), static_cast<double>(y)};
}

// Topmost first: the pop-up shown last lies above the others.
std::vector<Rechteck> X11Lage::aufklapper(int32_t pid) {
  std::vector<Rechteck> r;
  Display* d = anzeige();
  if (!d) return r;
  Window wurzel = 0, eltern = 0, *kinder = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &wurzel, &eltern, &kinder, &n)) return r;
  std::unique_ptr<Window, Frei<XFree>> halter(kinder);
  for (unsigned int i = n; i-- > 0;) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, kinder[i], &a) || a.map_state != IsViewable || !a.override_redirect) continue;
    if (x11::pidVon(d, kinder[i]) != pid) continue;
    r.push_back({static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(a.width),
                 static_cast<double>(a.height)});
  }
  return r;
}

std::optional<Punkt> X11Lage::aufklapper(int32_t pid, int breite, int hoehe) {
  for (auto& a : aufklapper(pid))
    if (a.breite == breite && a.hoehe == hoehe) return Punkt{a.x, a.y};
  return std::nullopt;
}

}  // namespace atspi

using namespace atspi;

// GTK 4.8 places a popover's extents where its widget sits in the window, not where its own
// pop-up window shows it: its items read as lying beside the window and were dropped. The
// pop-up window of the same size tells where the popover really is.
std::optional<Punkt> AtspiZugang::Innen::aufklappVersatz(Lesung& l, AtspiAccessible* o) {
  auto r = l.rahmen();
  if (!r || r->x <= kVerborgen || r->width <= 1 || r->height <= 1) return std::nullopt;
  GError* f = nullptr;
  guint pid = atspi_accessible_get_process_id(o, &f);
  if (!l.ok(f)) return std::nullopt;
  auto ort = lage.aufklapper(static_cast<int32_t>(pid), r->width, r->height);
  if (!ort) return std::nullopt;
  return Punkt{ort->x - r->x, ort->y - r->y};
}

bool AtspiZugang::Innen::istGtk4(Lesung& l, AtspiAccessible* o) {
  auto* obj = reinterpret_cast<AtspiObject*>(o);
  if (!obj || !obj->app || !obj->app->root) return false;
  std::string bus = busVon(o);
  auto it = fensterRelativ.find(bus);
  if (it != fensterRelativ.end()) return it->second;
  if (l.aus()) return false;
  GError* f = nullptr;
  GText name(atspi_accessible_get_toolkit_name(obj->app->root, &f));
  if (!l.ok(f)) return false;
  GText version(atspi_accessible_get_toolkit_version(obj->app->root, &f));
  if (!l.ok(f)) return false;
  bool gtk4 = name && std::string_view(name.get()) == "GTK" && version && version.get()[0] == '4';
  fensterRelativ[bus] = gtk4;
  return gtk4;
}

// The frame an object belongs to (walking up), for window-relative extents.
Objekt AtspiZugang::Innen::fensterVon(Lesung& l, AtspiAccessible* o) {
  Objekt jetzt = geteilt(o);
  for (int i = 0; i < 64 && jetzt && !l.aus(); ++i) {
    auto r = rolleVon(l, jetzt.get());
    if (r && istFensterRolle(*r)) return jetzt;
    GError* f = nullptr;
    Objekt oben(atspi_accessible_get_parent(jetzt.get(), &f));
    if (!l.ok(f) || !oben) return nullptr;
    if (rolleVon(l, oben.get()) == ATSPI_ROLE_APPLICATION) return jetzt;
    jetzt = std::move(oben);
  }
  return nullptr;
}

// Where the window-relative origin of a GTK 4 object lies on the screen; `bekannt` is its
// window when the caller knows it.
Punkt AtspiZugang::Innen::versatzVon(Lesung& l, AtspiAccessible* o, AtspiAccessible* bekannt) {
  Objekt fenster = bekannt ? geteilt(bekannt) : fensterVon(l, o);
  if (!fenster || l.aus()) return {};
  auto* obj = reinterpret_cast<AtspiObject*>(fenster.get());
  std::string schluessel = busVon(fenster.get()) + (obj->path ? obj->path : "");
  auto jetzt = std::chrono::steady_clock::now();
  auto it = versatz.find(schluessel);
  // Windows move rarely; one lookup serves a whole snapshot.
  if (it != versatz.end() && jetzt - it->second.stand < std::chrono::milliseconds(500)) return it->second.p;
  GError* f = nullptr;
  std::string titel = ausGText(atspi_accessible_get_name(fenster.get(), &f));
  if (!l.ok(f)) return {};
  guint pid = atspi_accessible_get_process_id(fenster.get(), &f);
  if (!l.ok(f)) return {};
  Punkt p = lage.ursprung(static_cast<int32_t>(pid), titel).value_or(Punkt{});
  versatz[schluessel] = {p, jetzt};
  return p;
}

// Extents in screen coordinates; hidden elements keep their INT_MIN origin.
std::optional<Rechteck> AtspiZugang::Innen::bildschirmRahmen(Lesung& l, AtspiAccessible* o, AtspiAccessible* fenster,
                                                             const std::optional<Punkt>& aufklappVersatz,
                                                             Punkt wurzelVersatz) {
  auto r = l.rahmen();
  if (!r) return std::nullopt;
  Rechteck e{static_cast<double>(r->x), static_cast<double>(r->y), static_cast<double>(r->width),
             static_cast<double>(r->height)};
  if (r->x > kVerborgen && r->y > kVerborgen) {
    e.x += wurzelVersatz.x;
    e.y += wurzelVersatz.y;
  }
  if (r->x > kVerborgen && r->y > kVerborgen && istGtk4(l, o)) {
    Punkt v = aufklappVersatz ? *aufklappVersatz : versatzVon(l, o, fenster);
    e.x += v.x;
    e.y += v.y;
    // A window's open popovers are part of what it shows, though they reach past its frame.
    if (fenster == o) {
      GError* f = nullptr;
      guint pid = atspi_accessible_get_process_id(o, &f);
      if (!l.ok(f)) return e;
      for (auto& a : lage.aufklapper(static_cast<int32_t>(pid))) {
        double x2 = std::max(e.x + e.breite, a.x + a.breite), y2 = std::max(e.y + e.hoehe, a.y + a.hoehe);
        e.x = std::min(e.x, a.x);
        e.y = std::min(e.y, a.y);
        e.breite = x2 - e.x;
        e.hoehe = y2 - e.y;
      }
    }
  }
  return e;
}

// Hit test from a window down to the deepest child under the point.
Element AtspiZugang::Innen::tiefstesBei(AtspiAccessible* wurzel, Punkt p) {
  Objekt jetzt = geteilt(wurzel);
  Lesung l(wurzel);
  Punkt v{};
  if (istGtk4(l, wurzel)) v = versatzVon(l, wurzel, wurzel);
  for (int i = 0; i < 64; ++i) {
    GRef<AtspiComponent> k(atspi_accessible_get_component_iface(jetzt.get()));
    if (!k) break;
    GError* f = nullptr;
    Objekt kind(atspi_component_get_accessible_at_point(k.get(), static_cast<gint>(std::lround(p.x - v.x)),
                                                        static_cast<gint>(std::lround(p.y - v.y)),
                                                        ATSPI_COORD_TYPE_SCREEN, &f));
    if (f) {
      g_error_free(f);
      break;
    }
    if (!kind || kind.get() == jetzt.get()) break;
    jetzt = std::move(kind);
  }
  return neu(Art::echt, std::move(jetzt));
}

Element AtspiZugang::Innen::beiIn(AtspiAccessible* app, Punkt p) {
  Lesung l(app);
  for (auto& w : fensterListe(l)) {
    auto* o = alsAtspi(w)->obj.get();
    Lesung wl(o);
    if (!wl.hat(ATSPI_STATE_SHOWING) && !wl.hat(ATSPI_STATE_VISIBLE)) continue;
    auto r = bildschirmRahmen(wl, o, o);
    if (!r || p.x < r->x || p.y < r->y || p.x >= r->x + r->breite || p.y >= r->y + r->hoehe) continue;
    return tiefstesBei(o, p);
  }
  return nullptr;
}

}  // namespace pelkon
