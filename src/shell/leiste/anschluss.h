#pragma once
// The bar view attached to the controller: the panel that the controller creates gets the view,
// the view's controls reach the controller, and the colours follow the desktop's appearance.

#include <memory>

#include "platform/qt/qt.h"
#include "shell/leiste/modell.h"
#include "shell/steuerung.h"

namespace pelkon::leiste {

class Anschluss {
 public:
  // Before `s.gestartet()`, which creates the panel; lives as long as `s`.
  Anschluss(QtFenstersystem& fs, Steuerung& s);
  LeisteModell& modell() { return modell_; }

 private:
  struct Weiter : Bedienung {
    explicit Weiter(Steuerung& s) : s(s) {}
    Steuerung& s;
    // The microphone button ends a recording that runs and starts one otherwise.
    void mikro() override { s.z.phase == Zustand::Phase::hoert ? s.hoerAuf() : s.hoerZu(); }
    void start() override { s.start(); }
    void stopp() override { s.stopp(); }
    void zu() override { s.zu(); }
    void esc() override { s.esc(); }
    void antwort(bool ja) override { s.antwort(ja); }
    void rechtHolen() override { s.rechtHolen(); }
  };
  void folge(Aussehen a);

  QtFenstersystem& fs_;
  Weiter weiter_;
  LeisteModell modell_;
};

}  // namespace pelkon::leiste
