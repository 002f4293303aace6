#pragma once
// The current keyboard layout of the X server's core keyboard, through xkbcommon.

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace pelkon {

class XkbBelegung {
 public:
  XkbBelegung();
  ~XkbBelegung();

  // Reads the layout again when the last read is older than a second (the user may switch
  // layouts at any time); false when no layout is known.
  bool aktuell();
  // What the key produces in the current group without modifiers; none for a dead key or nothing.
  std::optional<std::string> text(xkb_keycode_t code);
  // The key that produces the keysym in the current group, unmodified or with Shift alone.
  struct Griff {
    xkb_keycode_t code = 0;
    bool shift = false;
  };
  std::optional<Griff> finde(xkb_keysym_t sym);
  // Caps Lock is locked: unmodified letters would come out in capitals.
  bool grossGesperrt() const { return gross_; }

 private:
  struct XcbTrenner {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
  };
  struct KontextFrei {
    void operator()(xkb_context* k) const { xkb_context_unref(k); }
  };
  struct KarteFrei {
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
  };
  struct ZustandFrei {
    void operator()(xkb_state* s) const { xkb_state_unref(s); }
  };

  bool lies();

  std::unique_ptr<xcb_connection_t, XcbTrenner> xcb_;
  std::unique_ptr<xkb_context, KontextFrei> kontext_;
  std::unique_ptr<xkb_keymap, KarteFrei> karte_;
  // A state holding only the current group: what keys give without modifiers.
  std::unique_ptr<xkb_state, ZustandFrei> leer_;
  std::unordered_map<xkb_keysym_t, Griff> griffe_;
  int32_t geraet_ = -1;
  bool gross_ = false;
  std::chrono::steady_clock::time_point gelesen_{};
};

}  // namespace pelkon
