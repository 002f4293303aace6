#include "shell/leiste/anschluss.h"

#include "shell/leiste/leiste.h"

namespace pelkon::leiste {

Anschluss::Anschluss(QtFenstersystem& fs, Steuerung& s) : fs_(fs), weiter_(s), modell_(s.z, weiter_) {
  folge(fs_.aussehen());
  fs_.beiAussehen([this](Aussehen a) { folge(a); });
  fs_.beiLeiste([this](QQuickView& fenster) { lade(fenster, modell_); });
  // A compositor may come or go while the assistant runs: asked again at every showing.
  modell_.setzeRand(fs_.durchsichtig());
  fs_.beiZeigen([this] { modell_.setzeRand(fs_.durchsichtig()); });
}

void Anschluss::folge(Aussehen a) {
  modell_.setzeUmgebung(a.dunkel, a.ruhig);
  fs_.setzeRingfarbe(orange.fuer(a.dunkel));
}

}  // namespace pelkon::leiste
