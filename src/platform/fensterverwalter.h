#pragma once
// What only the window manager or compositor knows: the managed windows with their screen rectangles,
// which one is in front, activating one, placing the bar above the others and drawing the ring. On X11
// the window properties tell all of it; a Wayland compositor tells it through a helper of its own.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/zugang.h"

namespace pelkon {

struct Fensterinfo {
  uint64_t id = 0;
  int32_t pid = 0;
  std::string titel;
  // What identifies its program to desktop entries: WM_CLASS parts, the Wayland application id.
  std::vector<std::string> klassen;
  // The window as the user sees it, and what its program draws (a client-side shadow included).
  Rechteck rahmen;
  Rechteck puffer;
  bool aktiv = false;
  // A native Wayland client: its accessibility positions are relative to its window.
  bool wayland = false;
  bool operator==(const Fensterinfo&) const = default;
};

class Fensterverwalter {
 public:
  virtual ~Fensterverwalter() = default;

  // The managed windows, bottom to top; empty when nobody can tell.
  virtual std::vector<Fensterinfo> fenster() = 0;
  // The window with the keyboard.
  virtual std::optional<Fensterinfo> vorne();
  // Asks for the window to become the active one and waits until it is, at most this long.
  virtual bool aktiviere(uint64_t id, std::chrono::milliseconds hoechstens) = 0;
  // The process whose window is shown topmost at a screen point.
  virtual std::optional<int32_t> pidBei(Punkt p);
  // Whether keys typed now reach this process.
  virtual bool hatTastatur(int32_t pid);

  // Whether programs leave placing, raising and activating their windows, and overlays at screen
  // positions, to it (a Wayland compositor); on X11 they do it themselves.
  virtual bool stelltFenster() { return false; }
  // Moves a window's visible top-left corner to `p` and keeps it above ordinary windows; false where
  // programs place their windows themselves.
  virtual bool platziere(uint64_t /*id*/, Punkt /*p*/) { return false; }
  // Draws the ring itself (`rahmen` is its outer frame); false where Pelkon's own overlay window does.
  virtual bool ring(Rechteck /*rahmen*/, double /*eckenRadius*/, double /*linie*/, uint32_t /*rgb*/) { return false; }
  virtual void ringAus() {}
  // Where the pointer is on the screen, where only the compositor knows; none elsewhere.
  virtual std::optional<Punkt> zeiger() { return std::nullopt; }

  // What this desktop cannot do for Pelkon and how to mend it, in German; empty when nothing is missing.
  virtual std::string fehlt() { return {}; }
};

// The windows of one process, topmost first.
std::vector<Fensterinfo> fensterVon(const std::vector<Fensterinfo>& alle, int32_t pid);

}  // namespace pelkon
