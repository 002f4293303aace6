/*
 * Answers questions about the desktop's windows over two connections to the X server. The Xlib
 * connection names the windows, by stacking order or as the active one, and the xcb connection
 * then fetches their pid, title, classes and geometry in one batch. Both are opened on first use
 * through bereit(), and schloss_ is held while they are used, so calls from several threads take
 * turns. Activation and the lookup at a point work on connections of their own and do not take the
 * lock. Window ids hold for the whole server, so an id read on one connection works on the other.
 */
#include "platform/linux/x11/fensterverwalter.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace pelkon {

namespace {

// xcb allocates replies with malloc and hands them to the caller, so they go back through free()
// and not delete.
template <class T>
struct FreiXcb {
  void operator()(T* p) const { std::free(p); }
};
template <class T>
using Antwort = std::unique_ptr<T, FreiXcb<T>>;

// A property's reply as Xlib's readers see it: the 32-bit values, or the text of an 8-bit one.
std::vector<unsigned long> zahlenAus(const xcb_get_property_reply_t* r) {
  std::vector<unsigned long> werte;
  if (!r || r->type == XCB_ATOM_NONE || r->format != 32) return werte;
  auto* z = static_cast<const uint32_t*>(xcb_get_property_value(r));
  // The length is in bytes: 16 bytes of margins become four values.
  werte.assign(z, z + xcb_get_property_value_length(r) / 4);
  return werte;
}

std::optional<std::string> textAus(const xcb_get_property_reply_t* r) {
  if (!r || r->type == XCB_ATOM_NONE || r->format != 8) return std::nullopt;
  return std::string(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
}

}  // namespace

void X11Fensterverwalter::XcbSchliesser::operator()(xcb_connection_t* c) const { xcb_disconnect(c); }

// Call with schloss_ held. The attempt is made once, and a failed one is remembered. The result
// speaks for d_ alone: x_ can be empty although this returns true, so callers of infos() test it
// as well.
bool X11Fensterverwalter::bereit() {
  if (!versucht_) {
    versucht_ = true;
    d_ = x11::verbinde();
    // The windows' facts are asked on a connection of its own, all at once instead of one round
    // trip after the other.
    if (d_) {
      x_.reset(xcb_connect(nullptr, nullptr));
      if (xcb_connection_has_error(x_.get())) x_.reset();
    }
    if (x_) {
      const char* namen[] = {"_NET_WM_PID", "_NET_WM_NAME", "_GTK_FRAME_EXTENTS"};
      xcb_intern_atom_cookie_t c[3];
      // All requests leave before the first reply is awaited, which makes it one round trip. The
      // index ties each name to its slot in atome_.
      for (int i = 0; i < 3; ++i)
        c[i] = xcb_intern_atom(x_.get(), 0, static_cast<uint16_t>(std::strlen(namen[i])), namen[i]);
      for (int i = 0; i < 3; ++i) {
        Antwort<xcb_intern_atom_reply_t> a(xcb_intern_atom_reply(x_.get(), c[i], nullptr));
        atome_[i] = a ? a->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
      }
    }
  }
  return d_ != nullptr;
}

// Needs d_ and x_. Returns one entry per window in the given order, even for a window that has
// vanished: its replies are null, so it keeps its id with an empty title and no classes.
std::vector<Fensterinfo> X11Fensterverwalter::infos(const std::vector<Window>& fenster, std::optional<Window> aktiv) {
  xcb_connection_t* c = x_.get();
  const xcb_window_t wurzel = static_cast<xcb_window_t>(DefaultRootWindow(d_.get()));
  struct Fragen {
    xcb_get_property_cookie_t pid, netName, name, klassen, rand;
    xcb_get_geometry_cookie_t geometrie;
    xcb_translate_coordinates_cookie_t ort;
  };
  std::vector<Fragen> fragen;
  fragen.reserve(fenster.size());
  auto eigenschaft = [&](xcb_window_t w, xcb_atom_t a) {
    return xcb_get_property(c, 0, w, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
  };
  for (Window fw : fenster) {
    auto w = static_cast<xcb_window_t>(fw);
    fragen.push_back({eigenschaft(w, atome_[0]), eigenschaft(w, atome_[1]), eigenschaft(w, XCB_ATOM_WM_NAME),
                      eigenschaft(w, XCB_ATOM_WM_CLASS), eigenschaft(w, atome_[2]), xcb_get_geometry(c, w),
                      xcb_translate_coordinates(c, w, wurzel, 0, 0)});
  }
  std::vector<Fensterinfo> alle;
  alle.reserve(fenster.size());
  for (size_t i = 0; i < fenster.size(); ++i) {
    auto& q = fragen[i];
    auto lies = [c](xcb_get_property_cookie_t k) {
      return Antwort<xcb_get_property_reply_t>(xcb_get_property_reply(c, k, nullptr));
    };
    auto pid = lies(q.pid), netName = lies(q.netName), name = lies(q.name), klassen = lies(q.klassen),
         rand = lies(q.rand);
    Antwort<xcb_get_geometry_reply_t> geometrie(xcb_get_geometry_reply(c, q.geometrie, nullptr));
    Antwort<xcb_translate_coordinates_reply_t> ort(xcb_translate_coordinates_reply(c, q.ort, nullptr));
    Fensterinfo f;
    f.id = fenster[i];
    if (auto p = zahlenAus(pid.get()); !p.empty()) f.pid = static_cast<int32_t>(p[0]);
    f.titel = textAus(netName.get()).value_or(textAus(name.get()).value_or(""));
    if (auto t = textAus(klassen.get())) {
      // The names are each ended by a NUL: "xterm\0XTerm\0" is cut at 5 and 11 and gives "xterm"
      // and "XTerm". Empty pieces are dropped, and a last name without its NUL still counts.
      size_t anfang = 0;
      while (anfang < t->size()) {
        size_t ende = t->find('\0', anfang);
        if (ende == std::string::npos) ende = t->size();
        if (ende > anfang) f.klassen.push_back(t->substr(anfang, ende - anfang));
        anfang = ende + 1;
      }
    }
    f.aktiv = aktiv == fenster[i];
    if (geometrie && ort) {
      f.puffer = {double(ort->dst_x), double(ort->dst_y), double(geometrie->width), double(geometrie->height)};
      f.rahmen = f.puffer;
      // Client-side decorations draw a shadow margin inside the X window.
      if (auto r = zahlenAus(rand.get()); r.size() == 4) {
        // The margins come as left, right, top, bottom. A window at 100,50 of 852x652 with margins
        // 26, 26, 23, 29 gets a frame at 126,73 of 800x600, while puffer keeps the whole X window.
        f.rahmen.x += double(r[0]);
        f.rahmen.y += double(r[2]);
        f.rahmen.breite -= double(r[0] + r[1]);
        f.rahmen.hoehe -= double(r[2] + r[3]);
      }
    }
    alle.push_back(std::move(f));
  }
  return alle;
}

std::vector<Fensterinfo> X11Fensterverwalter::fenster() {
  std::lock_guard l(schloss_);
  if (!bereit() || !x_) return {};
  const auto aktiv = x11::aktivesFenster(d_.get());
  return infos(x11::stapel(d_.get()), aktiv);
}

std::optional<Fensterinfo> X11Fensterverwalter::vorne() {
  std::lock_guard l(schloss_);
  if (!bereit() || !x_) return std::nullopt;
  // Until the window manager has published the active window, the keyboard focus tells.
  auto w = x11::aktivesFenster(d_.get());
  if (!w) w = x11::fokusFenster(d_.get());
  // A window without a pid is not reported. Past this check front() is valid, since infos()
  // returns exactly one entry for one window.
  if (!w || !x11::pidVon(d_.get(), *w)) return std::nullopt;
  return infos({*w}, w).front();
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
  // Needs only the Xlib connection, so it still answers when x_ could not be opened.
  return bereit() && x11::hatTastatur(d_.get(), pid);
}

}  // namespace pelkon
