#pragma once
// The global key combination Alt+Shift+Space and the global Esc watch.
//
// Callbacks may arrive on any thread; the receiver posts its work to the main thread.

#include <functional>

namespace pelkon {

class Kuerzel {
 public:
  virtual ~Kuerzel() = default;

  // False where the desktop lets no program grab keys for itself (a Wayland session): the user binds
  // the combination to `pelkon --zeigen` in the desktop's own keyboard settings instead.
  virtual bool global() { return true; }

  // Registers Alt+Shift+Space for the rest of the program's life: `an` on every press, `aus` on every
  // release (a held key's auto-repeat is neither). False when another program holds the combination
  // or there is no global grab on this desktop.
  virtual bool melde(std::function<void()> an, std::function<void()> aus) = 0;

  // Starts watching every Esc press that goes to another program; Pelkon's own synthetic Esc presses and
  // those pressed in Pelkon's own windows (the bar handles them itself) are left out. False when the desktop
  // offers no global watch.
  virtual bool escWache(std::function<void()> fremd) = 0;
  virtual void escWacheAus() = 0;
  // A run starts or ends. Where the watch can only take Esc away from the programs (a Wayland
  // compositor's grab), it does so only while a run goes.
  virtual void laufAktiv(bool /*an*/) {}
};

}  // namespace pelkon
