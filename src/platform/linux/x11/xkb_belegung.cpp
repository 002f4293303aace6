/*
 * Reads the X server's current keyboard layout and answers from it in both directions: from key to
 * text and from keysym to key. Both lookups first go through aktuell(), which rereads the layout
 * through lies() once the last read is a second old. lies() builds a keymap, a state without
 * modifiers and a keysym table, and swaps all three in together at its end, so they describe the
 * same layout.
 */
#include "platform/linux/x11/xkb_belegung.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace pelkon {

XkbBelegung::XkbBelegung() {
  xcb_.reset(xcb_connect(nullptr, nullptr));
  if (xcb_connection_has_error(xcb_.get())) {
    xcb_.reset();
    return;
  }
  // The extension has to be set up on the connection before the device id or a keymap can be asked
  // for. After a failure here xcb_ is empty, and lies() returns false at once.
  if (!xkb_x11_setup_xkb_extension(xcb_.get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
    xcb_.reset();
    return;
  }
  kontext_.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
  geraet_ = xkb_x11_get_core_keyboard_device_id(xcb_.get());
}

XkbBelegung::~XkbBelegung() = default;

bool XkbBelegung::aktuell() {
  auto jetzt = std::chrono::steady_clock::now();
  // Without a keymap the age does not count, and each call tries to read again.
  if (karte_ && jetzt - gelesen_ < std::chrono::seconds(1)) return true;
  gelesen_ = jetzt;
  return lies();
}

bool XkbBelegung::lies() {
  if (!xcb_ || !kontext_ || geraet_ < 0) return false;
  std::unique_ptr<xkb_keymap, KarteFrei> karte(
      xkb_x11_keymap_new_from_device(kontext_.get(), xcb_.get(), geraet_, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!karte) return false;
  std::unique_ptr<xkb_state, ZustandFrei> geraetezustand(
      xkb_x11_state_new_from_device(karte.get(), xcb_.get(), geraet_));
  if (!geraetezustand) return false;
  auto gruppe = xkb_state_serialize_layout(geraetezustand.get(), XKB_STATE_LAYOUT_EFFECTIVE);
  gross_ = xkb_state_mod_name_is_active(geraetezustand.get(), XKB_MOD_NAME_CAPS, XKB_STATE_MODS_LOCKED) > 0;
  std::unique_ptr<xkb_state, ZustandFrei> leer(xkb_state_new(karte.get()));
  if (!leer) return false;
  // The three zeros first are the modifiers; the group goes in as the locked layout.
  xkb_state_update_mask(leer.get(), 0, 0, 0, 0, 0, gruppe);

  xkb_mod_mask_t shift = 1u << xkb_keymap_mod_get_index(karte.get(), XKB_MOD_NAME_SHIFT);
  std::unordered_map<xkb_keysym_t, Griff> griffe;
  for (xkb_keycode_t k = xkb_keymap_min_keycode(karte.get()); k <= xkb_keymap_max_keycode(karte.get()); ++k) {
    // Asked per key, since a key may have fewer groups than the keymap.
    auto layout = xkb_state_key_get_layout(leer.get(), k);
    if (layout == XKB_LAYOUT_INVALID) continue;
    for (xkb_level_index_t stufe = 0; stufe < 2; ++stufe) {
      const xkb_keysym_t* syms = nullptr;
      if (xkb_keymap_key_get_syms_by_level(karte.get(), k, layout, stufe, &syms) != 1) continue;
      xkb_mod_mask_t masken[8];
      auto n = xkb_keymap_key_get_mods_for_level(karte.get(), k, layout, stufe, masken, 8);
      bool geht = false;
      // The mask must match exactly: a second level reached only with Shift plus another modifier
      // is left out.
      for (size_t i = 0; i < n; ++i) geht = geht || masken[i] == (stufe == 0 ? 0 : shift);
      // The unmodified level of a key always needs no modifier, even when the key type does not say so.
      if (stufe == 0) geht = true;
      if (!geht) continue;
      // Key 10 giving a sym with Shift is stored first; key 20 giving it plain replaces it, and a
      // later plain key 30 changes nothing.
      auto [it, neu] = griffe.try_emplace(syms[0], Griff{k, stufe == 1});
      // An unshifted key beats a shifted one found earlier.
      if (!neu && it->second.shift && stufe == 0) it->second = Griff{k, false};
    }
  }
  karte_ = std::move(karte);
  leer_ = std::move(leer);
  griffe_ = std::move(griffe);
  return true;
}

std::optional<std::string> XkbBelegung::text(xkb_keycode_t code) {
  if (!aktuell()) return std::nullopt;
  auto sym = xkb_state_key_get_one_sym(leer_.get(), code);
  if (sym == XKB_KEY_NoSymbol || (sym >= XKB_KEY_dead_grave && sym <= XKB_KEY_dead_greek)) return std::nullopt;
  char puffer[16] = {};
  int n = xkb_state_key_get_utf8(leer_.get(), code, puffer, sizeof puffer);
  // The length excludes the closing NUL, so 16 or more means the text was cut off.
  if (n <= 0 || n >= static_cast<int>(sizeof puffer)) return std::nullopt;
  return std::string(puffer, static_cast<size_t>(n));
}

std::optional<XkbBelegung::Griff> XkbBelegung::finde(xkb_keysym_t sym) {
  if (!aktuell()) return std::nullopt;
  auto it = griffe_.find(sym);
  if (it == griffe_.end()) return std::nullopt;
  return it->second;
}

}  // namespace pelkon
