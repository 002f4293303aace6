#pragma once
// The desktop's colour scheme and its animation switch: the settings portal's color-scheme first
// (what current desktops set), then the GNOME interface settings, then GTK_THEME; light otherwise.
// Free of Qt headers: GLib's headers and Qt's keywords do not mix.

#include <functional>
#include <memory>


namespace pelkon {

// The desktop's appearance, as far as the bar follows it.
struct Aussehen {
  bool dunkel = false;  // the dark colour scheme is preferred
  bool ruhig = false;   // animations are switched off
};

class AussehenWache {
 public:
  AussehenWache();
  ~AussehenWache();
  AussehenWache(const AussehenWache&) = delete;
  AussehenWache& operator=(const AussehenWache&) = delete;

  Aussehen jetzt();
  // Called on the main loop (GLib's, which Qt runs on) when the portal reports a new colour scheme.
  void beiAenderung(std::function<void(Aussehen)> geaendert);

 private:
  struct Bus;
  std::unique_ptr<Bus> bus_;
  std::function<void(Aussehen)> geaendert_;
};

}  // namespace pelkon
