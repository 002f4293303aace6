#pragma once
// The windows of an X11 desktop (XWayland's included) from the window manager's properties.

#include <mutex>

#include "platform/fensterverwalter.h"
#include "platform/linux/x11/fenster.h"

namespace pelkon {

class X11Fensterverwalter : public Fensterverwalter {
 public:
  std::vector<Fensterinfo> fenster() override;
  std::optional<Fensterinfo> vorne() override;
  bool aktiviere(uint64_t id, std::chrono::milliseconds hoechstens) override;
  std::optional<int32_t> pidBei(Punkt p) override;
  bool hatTastatur(int32_t pid) override;

 private:
  bool bereit();
  Fensterinfo info(Window w, std::optional<Window> aktiv);

  std::mutex schloss_;
  x11::Verbindung d_;
  bool versucht_ = false;
};

}  // namespace pelkon
