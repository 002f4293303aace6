#pragma once
// The desktop's colour scheme and its animation switch: the settings portal's color-scheme first
// (what current desktops set), then the GNOME interface settings, then GTK_THEME; light otherwise.
// Free of Qt headers: GLib's headers and Qt's keywords do not mix.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pelkon {

// The desktop's appearance, as far as the bar follows it.
struct Aussehen {
  bool dunkel = false;  // the dark colour scheme is preferred
  bool ruhig = false;   // animations are switched off
};

// Whether a session bus exists: GIO would start one of its own through X11 when none is set, and Pelkon
// only uses one that exists.
bool sitzungsbusDa();

// What the desktop says, each piece absent where it says nothing.
struct Vorlieben {
  // The settings portal's color-scheme: 1 dark, 2 light, 0 no preference.
  std::optional<uint32_t> portal = std::nullopt;
  // GNOME's interface settings: color-scheme ("prefer-dark" …), gtk-theme ("Adwaita-dark" …), enable-animations.
  std::optional<std::string> farbschema = std::nullopt;
  std::optional<std::string> gtkThema = std::nullopt;
  std::optional<bool> animationen = std::nullopt;
  // GTK_THEME ("Adwaita:dark" …).
  std::optional<std::string> gtkUmgebung = std::nullopt;
};
// The portal's word holds where it has one; then GNOME's colour scheme, its theme, GTK_THEME.
Aussehen entscheide(const Vorlieben& v);

class AussehenWache {
 public:
  AussehenWache();
  ~AussehenWache();
  AussehenWache(const AussehenWache&) = delete;
  AussehenWache& operator=(const AussehenWache&) = delete;

  Aussehen jetzt();
  // Called on a thread of the watch's own when the portal reports a new colour scheme.
  void beiAenderung(std::function<void(Aussehen)> geaendert);

 private:
  struct Bus;
  std::unique_ptr<Bus> bus_;
  std::function<void(Aussehen)> geaendert_;
};

}  // namespace pelkon
