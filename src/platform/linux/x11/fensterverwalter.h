#pragma once
// The windows of an X11 desktop (XWayland's included) from the window manager's properties.

#include <mutex>

#include <xcb/xcb.h>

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
  struct XcbSchliesser {
    void operator()(xcb_connection_t* c) const;
  };
  bool bereit();
  // The facts of these windows, asked all at once.
  std::vector<Fensterinfo> infos(const std::vector<Window>& fenster, std::optional<Window> aktiv);

  std::mutex schloss_;
  x11::Verbindung d_;
  std::unique_ptr<xcb_connection_t, XcbSchliesser> x_;
  uint32_t atome_[3] = {};  // _NET_WM_PID, _NET_WM_NAME, _GTK_FRAME_EXTENTS
  bool versucht_ = false;
};

}  // namespace pelkon
