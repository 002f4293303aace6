#pragma once
// KWin's fake input (org_kde_kwin_fake_input): keys by their evdev code and the pointer at screen
// positions, on a Wayland connection of Pelkon's own. KWin offers it only to a program whose
// executable a desktop entry names with X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input.
// The keymap KWin types with comes from the seat's keyboard, else from KDE's layout settings.

#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/zugang.h"

namespace pelkon {

// A compiled keymap and which of its layouts is active.
class XkbKarte {
 public:
  XkbKarte(xkb_context* kontext, xkb_keymap* karte, xkb_layout_index_t gruppe);
  ~XkbKarte();
  XkbKarte(const XkbKarte&) = delete;
  XkbKarte& operator=(const XkbKarte&) = delete;

  // What the key (an xkb key code) gives without modifiers; none for a dead key or nothing.
  std::optional<std::string> text(xkb_keycode_t code) const;
  struct Griff {
    xkb_keycode_t code;
    bool umschalt = false;
    bool altGr = false;
  };
  // The key and modifiers that give the keysym on the active layout, plain keys first.
  std::optional<Griff> griff(xkb_keysym_t sym) const;

  // From KDE's settings (kxkbrc under `konfig`): the first layout of LayoutList when Use is on, else "us".
  static std::unique_ptr<XkbKarte> ausKde(const std::string& konfig);

 private:
  xkb_context* kontext_;
  xkb_keymap* karte_;
  xkb_layout_index_t gruppe_;
};

class KWinEingabe {
 public:
  KWinEingabe();
  ~KWinEingabe();
  KWinEingabe(const KWinEingabe&) = delete;
  KWinEingabe& operator=(const KWinEingabe&) = delete;

  // Whether KWin lets Pelkon use its fake input.
  bool da() const;
  // Evdev key codes (KEY_A = 30 …), pressed or released.
  bool taste(uint32_t evdev, bool runter);
  bool zeige(Punkt p);
  bool knopf(bool runter);
  // The vertical wheel by this many notches (negative: up).
  bool rad(int schritte);
  // The keymap keys are typed with now; none when neither the seat nor the settings tell.
  std::shared_ptr<XkbKarte> karte();

  struct Innen;

 private:
  std::unique_ptr<Innen> innen_;
};

// Where KDE keeps its settings for the user.
std::string kdeKonfig();

}  // namespace pelkon
