/*
 * Draws a rounded outline into a pixel buffer and shows it through Wayland's layer shell.
 * KWinRing::zeige connects on first use or after a connection error, replaces the old surface,
 * waits for the configure event, and then attaches the pixels that ringBild computes and male
 * copies into shared memory. The connection outlives a single ring, so verstecke removes just the
 * surface and its buffer. Events are handled inside the roundtrips, under the same lock as the
 * calls, and the Griff members free the Wayland objects.
 */
#include "platform/linux/kwin/ring.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "wlr-layer-shell-unstable-v1-client.h"

namespace pelkon {

namespace {

// Distance of a point from a rounded rectangle's edge, negative inside.
double abstand(double x, double y, double links, double oben, double rechts, double unten, double radius) {
  // Folds the point into one quarter around the centre and measures from the rectangle shrunk by
  // the radius. For 100 × 50 with radius 10 the centre is (50, 25) and the shrunk half sizes are
  // 40 and 15; the point (0.5, 25) gives qx = 9.5, qy = -15, so 9.5 - 10 = -0.5: half a pixel
  // inside.
  const double mx = (links + rechts) / 2, my = (oben + unten) / 2;
  const double hx = (rechts - links) / 2 - radius, hy = (unten - oben) / 2 - radius;
  const double qx = std::abs(x - mx) - hx, qy = std::abs(y - my) - hy;
  const double aussen = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  // Inside the shrunk rectangle both q are negative and the hypotenuse is 0; the larger q then
  // gives the way to the nearest side.
  return aussen + std::min(std::max(qx, qy), 0.0) - radius;
}

// Share of a pixel that is covered, from its centre's distance: 1 from half a pixel inside, 0.5 on
// the edge, 0 from half a pixel outside. This smooths the edge across one pixel.
double deckung(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }

// Makes a C destroy function part of the deleter's type, so a Griff stores no function pointer.
template <typename T, void (*frei)(T*)>
struct Frei {
  void operator()(T* t) const { frei(t); }
};
template <typename T, void (*frei)(T*)>
using Griff = std::unique_ptr<T, Frei<T, frei>>;

}  // namespace

std::vector<uint32_t> ringBild(int breite, int hoehe, double eckenRadius, double linie, uint32_t rgb) {
  // Negative sizes count as 0 and give an empty picture; the loops then do not run.
  std::vector<uint32_t> bild(size_t(std::max(breite, 0)) * size_t(std::max(hoehe, 0)), 0);
  const double w = breite, h = hoehe;
  // A radius beyond half the shorter side would turn the shrunk half sizes negative: for 100 × 50
  // a radius of 40 becomes 25.
  const double radius = std::clamp(eckenRadius, 0.0, std::min(w, h) / 2);
  // Taking the line's width off the radius keeps the line equally wide around the corners: 10 with
  // a line of 3 gives 7 inside.
  const double innenRadius = std::max(0.0, radius - linie);
  const bool innenLeer = w - 2 * linie <= 0 || h - 2 * linie <= 0;
  const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  for (int y = 0; y < hoehe; ++y)
    for (int x = 0; x < breite; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      double a = deckung(abstand(px, py, 0, 0, w, h, radius));
      // Outer coverage minus inner coverage leaves the line. With a line of 3, halfway down the
      // left side, the pixel centre 1.5 gives 1 - 0 = 1 and 3.5 gives 1 - 1 = 0.
      if (!innenLeer) a -= deckung(abstand(px, py, linie, linie, w - linie, h - linie, innenRadius));
      a = std::clamp(a, 0.0, 1.0);
      if (a <= 0) continue;
      // Colours are scaled by the coverage: 255 at 0.5 becomes 128, as does the alpha. Both round
      // the same way, so no colour exceeds its alpha, as premultiplied pixels require.
      const auto teil = [a](uint32_t c) { return uint32_t(std::lround(c * a)); };
      bild[size_t(y) * size_t(breite) + size_t(x)] = uint32_t(std::lround(255 * a)) << 24 | teil(r) << 16 | teil(g) << 8 | teil(b);
    }
  return bild;
}

// Members are destroyed from the last to the first, so anzeige must stay at the top: the display
// is disconnected after the objects that live on it are gone.
struct KWinRing::Verbindung {
  Griff<wl_display, wl_display_disconnect> anzeige;
  Griff<wl_registry, wl_registry_destroy> register_;
  Griff<wl_compositor, wl_compositor_destroy> compositor;
  Griff<wl_shm, wl_shm_destroy> shm;
  Griff<zwlr_layer_shell_v1, zwlr_layer_shell_v1_destroy> schale;
  // The ring shown now; the buffer stays until the surface is gone, as KWin may still read it.
  Griff<wl_surface, wl_surface_destroy> flaeche;
  Griff<zwlr_layer_surface_v1, zwlr_layer_surface_v1_destroy> schicht;
  Griff<wl_buffer, wl_buffer_destroy> puffer;
  bool geschlossen = false;

  // Runs for each global the compositor announces and binds the first of each kind needed. Binding
  // above the announced version is a protocol error, so a wl_compositor below 4 is passed over and
  // zeige then fails.
  static void global(void* d, wl_registry* r, uint32_t name, const char* schnittstelle, uint32_t version) {
    auto* v = static_cast<Verbindung*>(d);
    if (std::strcmp(schnittstelle, wl_compositor_interface.name) == 0 && version >= 4 && !v->compositor)
      v->compositor.reset(static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 4)));
    else if (std::strcmp(schnittstelle, wl_shm_interface.name) == 0 && !v->shm)
      v->shm.reset(static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1)));
    else if (std::strcmp(schnittstelle, zwlr_layer_shell_v1_interface.name) == 0 && !v->schale)
      v->schale.reset(static_cast<zwlr_layer_shell_v1*>(wl_registry_bind(r, name, &zwlr_layer_shell_v1_interface, 1)));
  }
  // libwayland aborts on a null listener entry, so the unused event needs an empty handler.
  static void globalWeg(void*, wl_registry*, uint32_t) {}
  // The size KWin suggests is ignored, as the ring keeps the one it asked for. Resetting
  // geschlossen clears what an earlier ring's close event left behind.
  static void eingerichtet(void* d, zwlr_layer_surface_v1* s, uint32_t serial, uint32_t, uint32_t) {
    zwlr_layer_surface_v1_ack_configure(s, serial);
    static_cast<Verbindung*>(d)->geschlossen = false;
  }
  static void zu(void* d, zwlr_layer_surface_v1*) { static_cast<Verbindung*>(d)->geschlossen = true; }

  static constexpr wl_registry_listener registerHoerer{&global, &globalWeg};
  static constexpr zwlr_layer_surface_v1_listener schichtHoerer{&eingerichtet, &zu};

  bool heil() const { return anzeige && wl_display_get_error(anzeige.get()) == 0; }
  // The layer surface is the role of flaeche and goes before it.
  void weg() {
    puffer.reset();
    schicht.reset();
    flaeche.reset();
  }
  // The pixels as a wl_shm buffer.
  bool male(int w, int h, const std::vector<uint32_t>& bild) {
    const size_t groesse = bild.size() * sizeof(uint32_t);
    const int fd = memfd_create("pelkon-ring", MFD_CLOEXEC);
    if (fd < 0) return false;
    bool gut = ftruncate(fd, off_t(groesse)) == 0;
    if (gut) {
      void* m = mmap(nullptr, groesse, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      gut = m != MAP_FAILED;
      if (gut) {
        std::memcpy(m, bild.data(), groesse);
        munmap(m, groesse);
        // The pool and the descriptor may go at once: the buffer keeps the pool's memory alive,
        // and libwayland duplicates the descriptor for sending.
        Griff<wl_shm_pool, wl_shm_pool_destroy> becken(wl_shm_create_pool(shm.get(), fd, int32_t(groesse)));
        puffer.reset(wl_shm_pool_create_buffer(becken.get(), 0, w, h, w * 4, WL_SHM_FORMAT_ARGB8888));
      }
    }
    close(fd);
    return gut && puffer;
  }
};

KWinRing::KWinRing() = default;
// Defined here, where Verbindung is complete; unique_ptr could not delete it from the header.
KWinRing::~KWinRing() = default;

bool KWinRing::zeige(Rechteck rahmen, double eckenRadius, double linie, uint32_t rgb) {
  std::lock_guard l(schloss_);
  const int x = int(std::lround(rahmen.x)), y = int(std::lround(rahmen.y));
  const int w = int(std::lround(rahmen.breite)), h = int(std::lround(rahmen.hoehe));
  if (w <= 0 || h <= 0) return false;
  // A connection KWin ended (or never made) is made anew.
  if (!v_ || !v_->heil()) {
    // Without the variable wl_display_connect would try its default socket name, wayland-0.
    if (!std::getenv("WAYLAND_DISPLAY")) return false;
    auto v = std::make_unique<Verbindung>();
    v->anzeige.reset(wl_display_connect(nullptr));
    if (!v->anzeige) return false;
    v->register_.reset(wl_display_get_registry(v->anzeige.get()));
    // The listener keeps the bare pointer; moving the unique_ptr into v_ later leaves the object
    // at the same address.
    wl_registry_add_listener(v->register_.get(), &Verbindung::registerHoerer, v.get());
    wl_display_roundtrip(v->anzeige.get());
    if (!v->compositor || !v->shm || !v->schale) return false;
    v_ = std::move(v);
  }
  Verbindung& v = *v_;
  v.weg();
  v.flaeche.reset(wl_compositor_create_surface(v.compositor.get()));
  {
    // No input region at all: every click goes to what lies beneath.
    Griff<wl_region, wl_region_destroy> leer(wl_compositor_create_region(v.compositor.get()));
    // An empty region is not the same as null, which would let the whole surface take input. The
    // region's contents are copied, so it may be destroyed right after.
    wl_surface_set_input_region(v.flaeche.get(), leer.get());
  }
  v.schicht.reset(zwlr_layer_shell_v1_get_layer_surface(v.schale.get(), v.flaeche.get(), nullptr,
                                                        ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "pelkon-ring"));
  zwlr_layer_surface_v1_add_listener(v.schicht.get(), &Verbindung::schichtHoerer, &v);
  zwlr_layer_surface_v1_set_size(v.schicht.get(), uint32_t(w), uint32_t(h));
  zwlr_layer_surface_v1_set_anchor(v.schicht.get(), ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
  // The margins run top, right, bottom, left; with the anchor at top left they place the ring at
  // x, y. The exclusive zone of -1 keeps panels from shifting it.
  zwlr_layer_surface_v1_set_margin(v.schicht.get(), y, 0, 0, x);
  zwlr_layer_surface_v1_set_exclusive_zone(v.schicht.get(), -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(v.schicht.get(), 0);
  // A commit without a buffer asks for the configure event that the next roundtrip brings.
  wl_surface_commit(v.flaeche.get());
  // The first buffer only after KWin's configure has been acknowledged.
  if (wl_display_roundtrip(v.anzeige.get()) < 0 || v.geschlossen) {
    v_.reset();
    return false;
  }
  if (!v.male(w, h, ringBild(w, h, eckenRadius, linie, rgb))) {
    v.weg();
    return false;
  }
  wl_surface_attach(v.flaeche.get(), v.puffer.get(), 0, 0);
  wl_surface_damage(v.flaeche.get(), 0, 0, w, h);
  wl_surface_commit(v.flaeche.get());
  // Waits until KWin has handled the commit, so a broken connection shows here and is dropped.
  if (wl_display_roundtrip(v.anzeige.get()) < 0) {
    v_.reset();
    return false;
  }
  return true;
}

void KWinRing::verstecke() {
  std::lock_guard l(schloss_);
  if (!v_) return;
  v_->weg();
  // Sends the destroy requests and waits for them; on a broken connection there is nothing to wait
  // for.
  if (v_->heil()) wl_display_roundtrip(v_->anzeige.get());
}

}  // namespace pelkon
