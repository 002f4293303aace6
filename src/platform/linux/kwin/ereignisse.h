#pragma once
// Keys and the mouse on KWin through its fake input. Keys reach the window with the keyboard, so, as
// on X11, a new sequence first makes the target's window the active one and a focus that moved away
// mid-sequence refuses the keys. Characters are typed as the keys that give them on KWin's layout;
// one the layout lacks is refused, and the text goes in through the field's text instead.

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/ereignisse.h"
#include "platform/escmarke.h"
#include "platform/fensterverwalter.h"
#include "platform/linux/kwin/eingabe.h"
#include "platform/linux/tasten/gehalten.h"
#include "platform/linux/tasten/tastenfolge.h"

namespace pelkon {

// The evdev code of a named key (Return, the arrows, F1 …) by its virtual key code; 0 for none.
uint32_t evdevBenannt(uint16_t code);

class KWinEreignisse : public Ereignisse {
 public:
  KWinEreignisse(KWinEingabe& eingabe, Fensterverwalter& fv);

  bool taste(int32_t pid, uint16_t code, bool runter, uint64_t flags, int64_t marke) override;
  bool zeichen(int32_t pid, const std::string& zeichen, bool runter, int64_t marke) override;
  bool hatLayout() override;
  std::optional<std::string> tastenText(uint16_t code) override;
  void maus(Punkt p, bool runter) override;
  std::optional<Punkt> zeiger() override;
  void bewegeZeiger(Punkt p) override;
  bool rad(Punkt p, int schritte) override;
  void lassLos() override;

  EscMarke& escMarke() { return esc_; }
  // Called before Pelkon presses Esc (true) and after it let it go (false): a watch that takes Esc
  // from the programs lets go of it meanwhile.
  void beiEigenemEsc(std::function<void(bool)> f) {
    std::lock_guard l(schloss_);
    beiEsc_ = std::move(f);
  }

 private:
  // One evdev code down or up, with the Esc watch told of Pelkon's own Esc.
  bool sende(uint32_t code, bool runter);

  std::mutex schloss_;
  KWinEingabe& eingabe_;
  Fensterverwalter& fv_;
  Tastenfolge folge_;
  bool losgelassen_ = false;
  // Keys held down by taste(): the evdev codes of the key and its modifiers.
  GehalteneTasten tasten_;
  bool zeichenOk_ = false;
  EscMarke esc_;
  std::function<void(bool)> beiEsc_;
};

}  // namespace pelkon
