// The accessibility interface of the simulated desktop: trust, time-outs and checked requests.
#include "platform/sim/desktop.h"

#include <chrono>

#include "platform/sim/sperre.h"

namespace pelkon {

using sim_detail::Sperre;

// Answers accessibility requests against the simulated element tree and reports failures as status
// codes. Reads, writes and actions hold the desktop lock and pass through pruefe, which rejects
// dead elements, counts the request and charges its virtual time before the element is touched.
// Writes and actions also stamp a change on the program, and the watch from beobachte reads that
// stamp to tell when the program has settled.
bool SimDesktop::vertraut() {
  Sperre l(schloss_);
  return vertraut_;
}

void SimDesktop::umVertrauenBitten() {
  Sperre l(schloss_);
  ++vertrauensBitten_;
  if (vertrauenNachBitte_) vertraut_ = true;
}

Element SimDesktop::anwendung(int32_t pid) {
  Sperre l(schloss_);
  if (auto* p = programmMitPid(pid)) return p->app_;
  // Like the platform, any pid gets an element; it answers nothing.
  return std::make_shared<SimElement>(*this, nullptr, "AXApplication");
}

void SimDesktop::setzeZeitlimit(double sekunden) {
  Sperre l(schloss_);
  zeitlimit_ = sekunden;
}

// Expects the caller to hold the lock; zaehler selects the counter to raise. A dead element is
// rejected before it is counted or costs time, whereas a program that does not answer is counted
// first.
int SimDesktop::pruefe(SimElement* el, int Anfragen::*zaehler) {
  if (!el) return status::fehler;
  auto* p = el->programm_;
  if (!p || el->weg_ || !p->laeuft_) return status::ungueltigesElement;
  ++(p->anfragen_.*zaehler);
  if (p->antwortetNicht_) {
    // Advancing the clock runs due tasks on this thread under the lock, which must be recursive
    // for them to call the desktop.
    uhr_.vorwaerts(std::chrono::duration_cast<VirtuelleUhr::Dauer>(std::chrono::duration<double>(zeitlimit_)));
    return status::kannNichtFertig;
  }
  if (p->antwortzeit_.count() > 0) uhr_.vorwaerts(p->antwortzeit_);
  return status::ok;
}

int SimDesktop::lies(const Element& el, Attribut a, Wert& wert) {
  Sperre l(schloss_);
  // Cleared first, so a failed request leaves no old value behind.
  wert = {};
  auto* e = sim(el);
  if (int s = pruefe(e, &Anfragen::lies); s != status::ok) return s;
  return e->liesAttr(a, wert);
}

int SimDesktop::liesMehrere(const Element& el, const std::vector<Attribut>& attribute, std::vector<Wert>& werte) {
  Sperre l(schloss_);
  werte.clear();
  auto* e = sim(el);
  if (int s = pruefe(e, &Anfragen::liesMehrere); s != status::ok) return s;
  for (Attribut a : attribute) {
    Wert w;
    int s = e->liesAttr(a, w);
    // A failed attribute keeps its place as an AXFehler, so results line up with the requested
    // attributes and the call still returns ok.
    werte.push_back(s == status::ok ? w : Wert{AXFehler{s}});
  }
  return status::ok;
}

int SimDesktop::setze(const Element& el, Attribut a, const Wert& wert) {
  Sperre l(schloss_);
  auto* e = sim(el);
  if (int s = pruefe(e, &Anfragen::setze); s != status::ok) return s;
  e->programm_->gemeldet();
  return e->schreibAttr(a, wert);
}

int SimDesktop::fuehreAus(const Element& el, Handlung h) {
  Sperre l(schloss_);
  auto* e = sim(el);
  if (int s = pruefe(e, &Anfragen::fuehreAus); s != status::ok) return s;
  e->programm_->gemeldet();
  return e->tue(h);
}

namespace {

// The simulated watch: a change of the program is one it signals.
class SimBeobachtung : public Beobachtung {
 public:
  SimBeobachtung(SimDesktop& d, std::function<std::optional<VirtuelleUhr::Dauer>()> geaendert)
      : d_(d), geaendert_(std::move(geaendert)), beginn_(d.uhr().vergangen()) {}

  // Each new change restarts the quiet period. With ruhe 100 and a change at 20, it sleeps until
  // 120; if another came at 80, it goes on to 180.
  bool warteRuhig(std::chrono::milliseconds hoechstens, std::chrono::milliseconds ruhe) override {
    auto& uhr = d_.uhr();
    const auto ende = uhr.vergangen() + hoechstens;
    while (true) {
      auto g = geaendert_();
      // Changes from before the watch began do not count, so create it before the action to be
      // observed.
      if (g && *g < beginn_) g.reset();
      const auto jetzt = uhr.vergangen();
      if (g && jetzt >= *g + ruhe) return true;
      // At the deadline, any change counts as success, even without the full quiet period.
      if (jetzt >= ende) return g.has_value();
      const auto ziel = g ? std::min(ende, *g + ruhe) : ende;
      // Rounds up, since a remainder under a millisecond would become a sleep of 0 and time would
      // stand still.
      uhr.schlafe(std::chrono::ceil<std::chrono::milliseconds>(ziel - jetzt));
    }
  }

 private:
  SimDesktop& d_;
  std::function<std::optional<VirtuelleUhr::Dauer>()> geaendert_;
  VirtuelleUhr::Dauer beginn_;
};

}  // namespace

std::unique_ptr<Beobachtung> SimDesktop::beobachte(int32_t pid) {
  Sperre l(schloss_);
  auto* p = programmMitPid(pid);
  if (!p || !p->meldet_) return nullptr;
  // The watch keeps a raw pointer, so the program must outlive it. The lock is taken per reading
  // and not held while warteRuhig sleeps.
  return std::make_unique<SimBeobachtung>(*this, [this, p] {
    Sperre l(schloss_);
    return p->geaendert_;
  });
}

Element SimDesktop::elementBei(Punkt p) {
  Sperre l(schloss_);
  auto* f = fensterBei(p);
  if (!f) return nullptr;
  if (f->programm_->antwortetNicht_) {
    uhr_.vorwaerts(
        std::chrono::duration_cast<VirtuelleUhr::Dauer>(std::chrono::duration<double>(zeitlimit_)));
    return nullptr;
  }
  return f->treffer(p)->handle();
}

// Bypasses pruefe, so it is not counted, costs no time and works for a program that does not
// answer.
int SimDesktop::pidVon(const Element& el, int32_t& pid) {
  Sperre l(schloss_);
  pid = 0;
  auto* e = sim(el);
  if (!e) return status::fehler;
  if (!e->programm_ || e->weg_ || !e->programm_->laeuft_) return status::ungueltigesElement;
  pid = e->programm_->pid_;
  return status::ok;
}

void SimDesktop::ansage(const std::string& text) {
  Sperre l(schloss_);
  ansagen_.push_back(text);
}

}  // namespace pelkon
