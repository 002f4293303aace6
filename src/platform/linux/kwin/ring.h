#pragma once
// The ring on KWin: a layer-shell surface of Pelkon's own above every window, with an empty input
// region so every click goes to the program beneath. An XWayland window would catch the clicks on its
// line, as KWin does not honour an X11 input shape; Qt 6 has no layer-shell support here.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/zugang.h"

namespace pelkon {

// The ring's pixels, premultiplied ARGB as wl_shm's ARGB8888 takes them, row by row: the outline of
// a rounded rectangle filling `breite` × `hoehe`, transparent inside and outside.
std::vector<uint32_t> ringBild(int breite, int hoehe, double eckenRadius, double linie, uint32_t rgb);

class KWinRing {
 public:
  KWinRing();
  ~KWinRing();
  KWinRing(const KWinRing&) = delete;
  KWinRing& operator=(const KWinRing&) = delete;

  // Shows the ring with `rahmen` as its outer frame in KWin's logical coordinates, in place of the
  // one shown before; false where the compositor offers no layer shell.
  bool zeige(Rechteck rahmen, double eckenRadius, double linie, uint32_t rgb);
  void verstecke();

  struct Verbindung;

 private:
  std::mutex schloss_;
  std::unique_ptr<Verbindung> v_;
};

}  // namespace pelkon
