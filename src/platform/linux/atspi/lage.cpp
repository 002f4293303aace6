// Where elements are on the screen (GTK 4 extents are window-relative) and which one lies at a point.
#include <atspi/atspi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/linux/atspi/intern.h"

namespace pelkon {
namespace atspi {

void Lage::halte(bool an) {
  halten_ = an;
  halter_ = std::this_thread::get_id();
  gehalten_.reset();
  gehalteneAufklapper_.clear();
}

std::vector<Fensterinfo> Lage::alle() {
  if (!gehalten()) return fv_->fenster();
  if (!gehalten_) gehalten_ = fv_->fenster();
  return *gehalten_;
}

std::optional<Fensterinfo> Lage::fenster(int32_t pid, const std::string& titel) {
  if (!fv_) return std::nullopt;
  const auto seine = fensterVon(alle(), pid);
  for (auto& f : seine)
    if (f.titel == titel) return f;
  if (seine.size() == 1) return seine.front();
  return std::nullopt;
}

std::optional<Fensterinfo> Lage::vorne(int32_t pid) {
  if (!fv_) return std::nullopt;
  const auto seine = fensterVon(alle(), pid);
  for (auto& f : seine)
    if (f.aktiv) return f;
  if (seine.empty()) return std::nullopt;
  return seine.front();
}

std::optional<bool> Lage::wayland(int32_t pid) {
  if (!fv_) return std::nullopt;
  const auto seine = fensterVon(alle(), pid);
  if (seine.empty()) return std::nullopt;
  return seine.front().wayland;
}

// Topmost first: the pop-up shown last lies above the others.
std::vector<Rechteck> Lage::aufklapper(int32_t pid) {
  if (gehalten()) {
    if (auto it = gehalteneAufklapper_.find(pid); it != gehalteneAufklapper_.end()) return it->second;
  }
  std::vector<Rechteck> r;
  if (!versucht_) {
    versucht_ = true;
    if (std::getenv("DISPLAY")) anzeige_ = x11::verbinde();
  }
  Display* d = anzeige_.get();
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
  if (gehalten()) gehalteneAufklapper_[pid] = r;
  return r;
}

std::optional<Punkt> Lage::aufklapper(int32_t pid, int breite, int hoehe) {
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
  guint pid = prozessVon(o, &f);
  if (!l.ok(f)) return std::nullopt;
  auto ort = lage.aufklapper(static_cast<int32_t>(pid), r->width, r->height);
  if (!ort) return std::nullopt;
  return Punkt{ort->x - r->x, ort->y - r->y};
}

std::optional<Werkzeug> AtspiZugang::Innen::werkzeug(Lesung& l, AtspiAccessible* o) {
  auto* obj = reinterpret_cast<AtspiObject*>(o);
  if (!obj || !obj->app || !obj->app->root) return std::nullopt;
  std::string bus = busVon(o);
  auto it = werkzeuge.find(bus);
  if (it != werkzeuge.end()) return it->second;
  if (l.aus()) return std::nullopt;
  GError* f = nullptr;
  GText name(atspi_accessible_get_toolkit_name(obj->app->root, &f));
  if (!l.ok(f)) return std::nullopt;
  GText version(atspi_accessible_get_toolkit_version(obj->app->root, &f));
  if (!l.ok(f)) return std::nullopt;
  const Werkzeug w = werkzeugAus(name ? name.get() : "", version ? version.get() : "");
  werkzeuge[bus] = w;
  return w;
}

bool AtspiZugang::Innen::istGtk4(Lesung& l, AtspiAccessible* o) { return werkzeug(l, o) == Werkzeug::gtk4; }

// GTK 4 everywhere and every native Wayland client report their places relative to their window.
bool AtspiZugang::Innen::istRelativ(Lesung& l, AtspiAccessible* o) {
  if (istGtk4(l, o)) return true;
  const std::string bus = busVon(o);
  if (bus.empty()) return false;
  if (auto it = fensterRelativ.find(bus); it != fensterRelativ.end()) return it->second;
  if (l.aus()) return false;
  GError* f = nullptr;
  guint pid = prozessVon(o, &f);
  if (!l.ok(f)) return false;
  // Known once a window of it is: a program starting up may have none yet.
  const auto w = lage.wayland(static_cast<int32_t>(pid));
  if (!w) return false;
  fensterRelativ[bus] = *w;
  return *w;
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
  Lesung fl(fenster.get());
  const std::string titel = fl.name().value_or("");
  GError* f = nullptr;
  guint pid = prozessVon(fenster.get(), &f);
  if (!l.ok(f)) return {};
  Punkt p{};
  if (auto w = lage.fenster(static_cast<int32_t>(pid), titel)) {
    const Werkzeug wz = werkzeug(l, fenster.get()).value_or(Werkzeug::anderes);
    // Only Qt's origin depends on the size its frame reports.
    Groesse groesse{};
    if (wz == Werkzeug::qt)
      if (const auto r = fl.rahmen()) groesse = {double(r->width), double(r->height)};
    p = fensterUrsprung(*w, wz, groesse);
  }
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
  if (r->x > kVerborgen && r->y > kVerborgen && istRelativ(l, o)) {
    Punkt v = aufklappVersatz ? *aufklappVersatz : versatzVon(l, o, fenster);
    e.x += v.x;
    e.y += v.y;
    // A window's open popovers are part of what it shows, though they reach past its frame.
    if (fenster == o && istGtk4(l, o)) {
      GError* f = nullptr;
      guint pid = prozessVon(o, &f);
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
  if (istRelativ(l, wurzel)) v = versatzVon(l, wurzel, wurzel);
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
