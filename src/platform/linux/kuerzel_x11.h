#pragma once
// Alt+Shift+Space as a passive grab on the root window, and the global Esc watch, on an X11 desktop.

#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/escmarke.h"
#include "platform/kuerzel.h"
#include "platform/linux/esc_wache_x11.h"
#include "platform/linux/fenster_x11.h"

namespace pelkon {

class X11Kuerzel : public Kuerzel {
 public:
  // `marke` counts the Esc presses Pelkon posts itself.
  explicit X11Kuerzel(EscMarke& marke) : marke_(marke) {}
  ~X11Kuerzel() override;

  bool global() override;
  bool melde(std::function<void()> an, std::function<void()> aus) override;
  bool escWache(std::function<void()> fremd) override;
  void escWacheAus() override;

 private:
  void lauf(std::stop_token halt);

  EscMarke& marke_;
  std::mutex schloss_;
  x11::Verbindung d_;
  unsigned int taste_ = 0;
  std::function<void()> an_, aus_;
  std::jthread faden_;
  std::unique_ptr<EscWache> wache_;
};

}  // namespace pelkon
