// Mouse and hit testing: which window and element lie under a point, clicks and the pointer.
#include "platform/sim/desktop.h"

#include "platform/sim/sperre.h"

namespace pelkon {

using sim_detail::Sperre;

namespace {

// Finds the window and the innermost element under a point, and turns a press and release into a
// click on them. Both lookups walk their lists from the back, so whatever was added last lies on
// top. The helpers fensterBei and treffer take no lock themselves; the desktop methods hold the
// recursive one around them.
bool enthaelt(const Rechteck& r, Punkt p) {
  // Right and bottom edges are excluded: x 10 with width 5 covers 10 but not 15, so adjoining
  // rectangles share no point.
  return r.breite > 0 && r.hoehe > 0 && p.x >= r.x && p.x < r.x + r.breite && p.y >= r.y && p.y < r.y + r.hoehe;
}

}  // namespace

SimElement* SimElement::treffer(Punkt p) {
  for (auto it = kinder_.rbegin(); it != kinder_.rend(); ++it) {
    auto& k = *it;
    if (k->rahmen_ && enthaelt(*k->rahmen_, p)) return k->treffer(p);
  }
  return this;
}

SimElement* SimDesktop::fensterBei(Punkt p) {
  for (auto it = stapel_.rbegin(); it != stapel_.rend(); ++it) {
    auto* f = *it;
    if (!f->weg_ && f->programm_ && f->programm_->laeuft_ && f->rahmen_ && enthaelt(*f->rahmen_, p)) return f;
  }
  return nullptr;
}

void SimDesktop::maus(Punkt p, bool runter) {
  Sperre l(schloss_);
  maeuse_.push_back({p, runter});
  zeiger_ = p;
  auto* f = fensterBei(p);
  SimElement* e = f ? f->treffer(p) : nullptr;
  if (runter) {
    mausUnten_ = e;
    return;
  }
  // Only a release on the pressed element clicks.
  if (!e || e != mausUnten_) return;
  mausUnten_ = nullptr;
  if (e->programm_) e->programm_->gemeldet();
  // The nearest ancestor with a handler gets the click; without one, the hit element counts it.
  SimElement* ziel = e;
  while (ziel && !ziel->beiKlick_) ziel = ziel->eltern_;
  if (!ziel) ziel = e;
  ++ziel->geklickt_;
  if (ziel->beiKlick_) {
    // Runs a copy, so a handler may replace beiKlick_ while it executes.
    auto f2 = ziel->beiKlick_;
    f2();
  }
}

std::optional<Punkt> SimDesktop::zeiger() {
  Sperre l(schloss_);
  return zeiger_;
}

bool SimDesktop::rad(Punkt p, int schritte) {
  Sperre l(schloss_);
  zeiger_ = p;
  raeder_.push_back({p, schritte});
  return true;
}

std::vector<std::pair<Punkt, int>> SimDesktop::raeder() const {
  Sperre l(schloss_);
  return raeder_;
}

void SimDesktop::bewegeZeiger(Punkt p) {
  Sperre l(schloss_);
  zeiger_ = p;
  zeigerWege_.push_back(p);
}

}  // namespace pelkon
