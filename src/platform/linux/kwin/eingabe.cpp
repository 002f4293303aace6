/*
 * Turns key, pointer, button and wheel calls into KWin fake input requests and keeps the keymap
 * needed to choose those keys. The constructor connects, binds the globals and fetches the first
 * keymap; after that each input call takes the lock, queues one request and flushes it. Listeners
 * store the seat's keymap text and active group and raise a flag, which karte() reads after a
 * roundtrip to decide whether to compile again. XkbKarte answers lookups in both directions, from
 * key to text and from keysym to key with modifiers.
 */
#include "platform/linux/kwin/eingabe.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "fake-input-client.h"

namespace pelkon {

namespace {

constexpr uint32_t linkeMaustaste = 0x110;  // BTN_LEFT

// An unset variable comes back as an empty string, since a std::string must not be built from a
// null pointer. Callers therefore treat unset and empty alike.
std::string umgebung(const char* name) {
  const char* w = std::getenv(name);
  return w ? w : "";
}

}  // namespace

// Takes over the caller's references to both the context and the keymap, so the caller must not
// unref them afterwards.
XkbKarte::XkbKarte(xkb_context* kontext, xkb_keymap* karte, xkb_layout_index_t gruppe)
    : kontext_(kontext), karte_(karte), gruppe_(gruppe) {
  // A group the keymap lacks falls back to the first layout: group 2 of a map with two layouts
  // becomes 0.
  if (gruppe_ >= xkb_keymap_num_layouts(karte_)) gruppe_ = 0;
}

XkbKarte::~XkbKarte() {
  xkb_keymap_unref(karte_);
  xkb_context_unref(kontext_);
}

// Reads level 0 of the active layout, the one reached without modifiers. A key with no symbol
// there, or with several at once, gives no text.
std::optional<std::string> XkbKarte::text(xkb_keycode_t code) const {
  const xkb_keysym_t* syms = nullptr;
  if (xkb_keymap_key_get_syms_by_level(karte_, code, gruppe_, 0, &syms) != 1) return std::nullopt;
  // The length returned below counts the terminating zero, so "a" gives 2, while 1 or less means
  // there is no text.
  char puffer[16] = {};
  // Dead keys give no text.
  if (xkb_keysym_to_utf8(syms[0], puffer, sizeof puffer) <= 1) return std::nullopt;
  return std::string(puffer);
}

// Searches the keys in ascending code order and keeps the match on the lowest level. Only a
// strictly lower level replaces a find, so of two keys on the same level the lower code wins, and
// after a match on level 0 no further levels are looked at.
std::optional<XkbKarte::Griff> XkbKarte::griff(xkb_keysym_t sym) const {
  const xkb_mod_index_t umschalt = xkb_keymap_mod_get_index(karte_, XKB_MOD_NAME_SHIFT);
  // AltGr is the third level on the layouts that have one.
  const xkb_mod_index_t dritte = xkb_keymap_mod_get_index(karte_, "Mod5");
  std::optional<Griff> bester;
  int besteStufe = 99;
  // Key codes above 255 do not exist for X11 programs under XWayland (the euro key of some layouts).
  const xkb_keycode_t hoechster = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(karte_), 255);
  for (xkb_keycode_t k = xkb_keymap_min_keycode(karte_); k <= hoechster; ++k) {
    const xkb_level_index_t stufen = xkb_keymap_num_levels_for_key(karte_, k, gruppe_);
    for (xkb_level_index_t stufe = 0; stufe < stufen && static_cast<int>(stufe) < besteStufe; ++stufe) {
      const xkb_keysym_t* syms = nullptr;
      if (xkb_keymap_key_get_syms_by_level(karte_, k, gruppe_, stufe, &syms) != 1 || syms[0] != sym) continue;
      xkb_mod_mask_t masken[8];
      // One level can be reached by several modifier combinations; the first one that needs no
      // more than Shift and Mod5 is taken.
      const size_t n = xkb_keymap_key_get_mods_for_level(karte_, k, gruppe_, stufe, masken, 8);
      for (size_t i = 0; i < n; ++i) {
        // With Shift at bit 0 and Mod5 at bit 7 the permitted bits are 0x81. A mask of 0x81 leaves
        // 0 and is usable, while 0x02 stays as it is and is skipped.
        const xkb_mod_mask_t rest = masken[i] & ~((1u << umschalt) | (dritte == XKB_MOD_INVALID ? 0 : 1u << dritte));
        if (rest) continue;  // needs a modifier Pelkon does not press (Lock, a level five)
        bester = Griff{k, (masken[i] >> umschalt & 1) != 0, dritte != XKB_MOD_INVALID && (masken[i] >> dritte & 1) != 0};
        besteStufe = static_cast<int>(stufe);
        break;
      }
    }
  }
  return bester;
}

std::string kdeKonfig() {
  const std::string k = umgebung("XDG_CONFIG_HOME");
  return k.empty() ? umgebung("HOME") + "/.config" : k;
}

std::unique_ptr<XkbKarte> XkbKarte::ausKde(const std::string& konfig) {
  // A file that cannot be opened yields no lines, which leaves `an` false and ends in the "us"
  // layout.
  std::ifstream f(konfig + "/kxkbrc");
  std::string zeile, abschnitt, layouts, varianten;
  bool an = false;
  while (std::getline(f, zeile)) {
    // Without this a line ending in CR LF would fail the exact comparisons with "[Layout]" and
    // "Use=true".
    if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
    if (zeile.starts_with("[")) {
      abschnitt = zeile;
      continue;
    }
    if (abschnitt != "[Layout]") continue;
    if (zeile.starts_with("LayoutList=")) layouts = zeile.substr(11);
    if (zeile.starts_with("VariantList=")) varianten = zeile.substr(12);
    if (zeile == "Use=true") an = true;
  }
  // "de,us" gives "de"; a list without a comma is taken whole. The variants are matched by
  // position, so ",nodeadkeys" gives the first layout an empty variant.
  std::string layout = an && !layouts.empty() ? layouts.substr(0, layouts.find(',')) : "us";
  std::string variante = an ? varianten.substr(0, varianten.find(',')) : "";
  xkb_context* kontext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (!kontext) return nullptr;
  // `namen` only points into `layout` and `variante`, so both strings must live until the keymap
  // is compiled.
  xkb_rule_names namen{"evdev", "pc105", layout.c_str(), variante.c_str(), nullptr};
  xkb_keymap* karte = xkb_keymap_new_from_names(kontext, &namen, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!karte) {
    xkb_context_unref(kontext);
    return nullptr;
  }
  return std::make_unique<XkbKarte>(kontext, karte, 0);
}

// The listeners write these fields without locking, because they run inside the roundtrips: in the
// constructor, before anyone else has the object, and in karte(), which already holds `schloss`.
// Locking again in a listener would deadlock.
struct KWinEingabe::Innen {
  std::mutex schloss;
  wl_display* anzeige = nullptr;
  wl_registry* register_ = nullptr;
  org_kde_kwin_fake_input* eingabe = nullptr;
  wl_seat* sitz = nullptr;
  wl_keyboard* tastatur = nullptr;
  std::string kartenText;  // the seat keyboard's keymap as KWin sent it
  xkb_layout_index_t gruppe = 0;
  std::shared_ptr<XkbKarte> karte;
  bool karteNeu = true;
  std::chrono::steady_clock::time_point gelesen{};

  // Called for each global the compositor announces. Fake input below version 4 is passed over,
  // because the request for keyboard keys came with that version.
  static void global(void* d, wl_registry* r, uint32_t name, const char* schnittstelle, uint32_t version) {
    auto* i = static_cast<Innen*>(d);
    if (std::strcmp(schnittstelle, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4 && !i->eingabe)
      i->eingabe = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(r, name, &org_kde_kwin_fake_input_interface, 4));
    else if (std::strcmp(schnittstelle, wl_seat_interface.name) == 0 && !i->sitz) {
      i->sitz = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
      wl_seat_add_listener(i->sitz, &sitzHoerer, i);
    }
  }
  static void globalWeg(void*, wl_registry*, uint32_t) {}
  static void faehig(void* d, wl_seat* s, uint32_t was) {
    auto* i = static_cast<Innen*>(d);
    // The capabilities can be announced repeatedly; the keyboard is fetched once and then kept.
    if ((was & WL_SEAT_CAPABILITY_KEYBOARD) && !i->tastatur) {
      i->tastatur = wl_seat_get_keyboard(s);
      wl_keyboard_add_listener(i->tastatur, &tastaturHoerer, i);
    }
  }
  static void keymap(void* d, wl_keyboard*, uint32_t format, int32_t fd, uint32_t groesse) {
    auto* i = static_cast<Innen*>(d);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && groesse > 0) {
      void* m = mmap(nullptr, groesse, PROT_READ, MAP_PRIVATE, fd, 0);
      if (m != MAP_FAILED) {
        // The length is bounded by the mapping in case no zero ends the text, and the text is
        // copied because the mapping goes away right after.
        i->kartenText.assign(static_cast<const char*>(m), strnlen(static_cast<const char*>(m), groesse));
        munmap(m, groesse);
        i->karteNeu = true;
      }
    }
    // The descriptor belongs to the receiver, so it is closed for an unknown format or a failed
    // mapping too.
    close(fd);
  }
  static void modifikatoren(void* d, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t gruppe) {
    auto* i = static_cast<Innen*>(d);
    // XkbKarte fixes its group when built, so a switch of layout needs a new one even though the
    // keymap text is unchanged.
    if (gruppe != i->gruppe) i->karteNeu = true;
    i->gruppe = gruppe;
  }
  // These do nothing but must exist: libwayland calls the listener's entry for each event that
  // arrives.
  static void betreten(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
  static void verlassen(void*, wl_keyboard*, uint32_t, wl_surface*) {}
  static void taste(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
  static void wiederholung(void*, wl_keyboard*, int32_t, int32_t) {}

  static constexpr wl_registry_listener registerHoerer{&global, &globalWeg};
  // The missing entry is the seat's name event, which exists only from version 2 on; the seat is
  // bound at version 1.
  static constexpr wl_seat_listener sitzHoerer{&faehig, nullptr};
  static constexpr wl_keyboard_listener tastaturHoerer{&keymap, &betreten, &verlassen, &taste, &modifikatoren, &wiederholung};

  // Sends what was queued; false when the connection is gone.
  bool sende() { return wl_display_flush(anzeige) >= 0 && wl_display_get_error(anzeige) == 0; }
};

KWinEingabe::KWinEingabe() : innen_(std::make_unique<Innen>()) {
  Innen& i = *innen_;
  // With the variable unset, wl_display_connect(nullptr) would try the default socket "wayland-0".
  if (umgebung("WAYLAND_DISPLAY").empty()) return;
  i.anzeige = wl_display_connect(nullptr);
  if (!i.anzeige) return;
  i.register_ = wl_display_get_registry(i.anzeige);
  wl_registry_add_listener(i.register_, &Innen::registerHoerer, &i);
  // Globals, then the seat's capabilities, then the keyboard's keymap.
  for (int n = 0; n < 3; ++n) wl_display_roundtrip(i.anzeige);
  if (i.eingabe) {
    org_kde_kwin_fake_input_authenticate(i.eingabe, "Pelkon", "Pelkon tippt und klickt für dich in Programmen.");
    i.sende();
  }
}

// The proxies go before the connection they belong to. The null checks cover a constructor that
// returned early. No other call may still be running, as no lock is taken here.
KWinEingabe::~KWinEingabe() {
  Innen& i = *innen_;
  if (i.tastatur) wl_keyboard_destroy(i.tastatur);
  if (i.sitz) wl_seat_destroy(i.sitz);
  if (i.eingabe) org_kde_kwin_fake_input_destroy(i.eingabe);
  if (i.register_) wl_registry_destroy(i.register_);
  if (i.anzeige) wl_display_disconnect(i.anzeige);
}

bool KWinEingabe::da() const { return innen_->eingabe != nullptr; }

// True means the request went out on a working connection, not that KWin acted on it.
bool KWinEingabe::taste(uint32_t evdev, bool runter) {
  std::lock_guard l(innen_->schloss);
  if (!innen_->eingabe) return false;
  org_kde_kwin_fake_input_keyboard_key(innen_->eingabe, evdev, runter ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  return innen_->sende();
}

bool KWinEingabe::zeige(Punkt p) {
  std::lock_guard l(innen_->schloss);
  if (!innen_->eingabe) return false;
  // Wayland's fixed-point numbers have steps of 1/256, so 10.5 is sent as 2688.
  org_kde_kwin_fake_input_pointer_motion_absolute(innen_->eingabe, wl_fixed_from_double(p.x), wl_fixed_from_double(p.y));
  return innen_->sende();
}

bool KWinEingabe::knopf(bool runter) {
  std::lock_guard l(innen_->schloss);
  if (!innen_->eingabe) return false;
  org_kde_kwin_fake_input_button(innen_->eingabe, linkeMaustaste,
                                 runter ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  return innen_->sende();
}

// Several notches go out as one axis event: -2 sends a single value of -30.
bool KWinEingabe::rad(int schritte) {
  std::lock_guard l(innen_->schloss);
  if (!innen_->eingabe) return false;
  // A wheel's notch turns 15 degrees, as libinput counts it.
  org_kde_kwin_fake_input_axis(innen_->eingabe, WL_POINTER_AXIS_VERTICAL_SCROLL, wl_fixed_from_int(15 * schritte));
  return innen_->sende();
}

// The result is shared, so a caller can go on using its map while a later call replaces the stored
// one.
std::shared_ptr<XkbKarte> KWinEingabe::karte() {
  Innen& i = *innen_;
  std::lock_guard l(i.schloss);
  // A layout switched since the last look arrives as keyboard events.
  if (i.anzeige) wl_display_roundtrip(i.anzeige);
  // A map from the settings is reused at 0.4 s of age and read again at 1.2 s. One held while the
  // seat's text is known stays until a listener raises the flag.
  const auto jetzt = std::chrono::steady_clock::now();
  // Without a keyboard of the seat nothing tells of a switch: the settings are read again after a while.
  if (i.karte && !i.karteNeu && (!i.kartenText.empty() || jetzt - i.gelesen < std::chrono::seconds(1))) return i.karte;
  i.karteNeu = false;
  i.gelesen = jetzt;
  if (!i.kartenText.empty()) {
    if (xkb_context* kontext = xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
      if (xkb_keymap* k = xkb_keymap_new_from_string(kontext, i.kartenText.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                     XKB_KEYMAP_COMPILE_NO_FLAGS)) {
        // The new XkbKarte now owns both `kontext` and `k`; the unref below is only for a keymap
        // that failed to compile.
        i.karte = std::make_shared<XkbKarte>(kontext, k, i.gruppe);
        return i.karte;
      }
      xkb_context_unref(kontext);
    }
  }
  // This can be null. The check above requires a stored map, so the next call then tries again.
  i.karte = XkbKarte::ausKde(kdeKonfig());
  return i.karte;
}

}  // namespace pelkon
