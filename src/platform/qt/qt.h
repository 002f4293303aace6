#pragma once
// The windows-and-time interface on Qt: the bar panel, the ring, screens, the pointer, the main
// thread's queue and timers, and the event loop. X11 (also under XWayland) is the target.

#include <QQuickView>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/fenster.h"
#include "platform/fensterverwalter.h"
#include "platform/qt/aussehen.h"

namespace pelkon {

class QtFenstersystem : public Fenstersystem {
 public:
  // Qt-only pieces for the program entry, beyond the interface:
  // called with the panel's window whenever leiste() creates one, to put the view into it.
  virtual void beiLeiste(std::function<void(QQuickView&)> fuelle) = 0;
  // The ring's colour (0xRRGGBB), which follows the colour scheme.
  virtual void setzeRingfarbe(uint32_t rgb) = 0;
  virtual Aussehen aussehen() = 0;
  // Where the compositor places, raises and activates windows and draws overlays (a Wayland session),
  // the bar and the ring ask it; call before the bar is created.
  virtual void setzeVerwalter(Fensterverwalter* fv) = 0;
  // Called on the main thread when the desktop's appearance changes.
  virtual void beiAussehen(std::function<void(Aussehen)> geaendert) = 0;
  // Whether windows can be translucent (a compositing manager runs); asked again before each showing of the
  // bar, through `vorZeigen`.
  virtual bool durchsichtig() = 0;
  virtual void beiZeigen(std::function<void()> vorZeigen) = 0;
};

// Makes the application object; call once, before anything else touches Qt. Picks the software
// scene graph without OpenGL unless the environment chose otherwise: it keeps the resident set small.
std::unique_ptr<QtFenstersystem> neueQtFenster(int& argc, char** argv);

}  // namespace pelkon
