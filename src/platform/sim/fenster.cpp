/*
 * Keeps windows and rings as plain state and drives tasks and timers by hand on the calling
 * thread. leiste and ring return small objects that write into state shared with the system, so a
 * test can read it even after the object is gone. Posted tasks sit in a queue guarded by a mutex;
 * the timers, panel and rings have no lock and belong to the test's thread. abarbeiten and
 * vergehen drain the queue before each timer, and the virtual clock moves forward only as far as
 * the next timer or the target.
 */
#include "platform/sim/fenster.h"

#include <algorithm>

namespace pelkon {

namespace {

class SimPanel : public Fenster {
 public:
  explicit SimPanel(std::shared_ptr<SimFensterStand> stand) : s_(std::move(stand)) {}
  void zeige() override { s_->sichtbar = true; }
  void machKey() override {
    // Becoming key also makes the panel visible. verstecke clears both flags but leaves
    // keyAbgegeben alone, so that counter reflects explicit gibKeyAb calls.
    s_->sichtbar = s_->key = true;
    ++s_->keyGemacht;
  }
  void gibKeyAb() override {
    s_->key = false;
    ++s_->keyAbgegeben;
  }
  void verstecke() override { s_->sichtbar = s_->key = false; }
  bool sichtbar() override { return s_->sichtbar; }
  Rechteck rahmen() override { return {s_->ursprung.x, s_->ursprung.y, s_->groesse.breite, s_->groesse.hoehe}; }
  void setzeUrsprung(Punkt p) override { s_->ursprung = p; }
  void beiGroesse(std::function<void()> geaendert) override { s_->beiGroesse = std::move(geaendert); }

 private:
  std::shared_ptr<SimFensterStand> s_;
};

class SimRing : public Ringfenster {
 public:
  explicit SimRing(std::shared_ptr<SimRingStand> s) : s_(std::move(s)) {}
  // Destroying the handle takes the ring off the screen, but its entry stays in ringe_ for the
  // test to read.
  ~SimRing() override { s_->sichtbar = false; }
  void verstecke() override { s_->sichtbar = false; }

 private:
  std::shared_ptr<SimRingStand> s_;
};

}  // namespace

// The handle controls the timer's life: destroying it stops the timer, so a caller that drops the
// result of einmal or immer cancels it at once. The weak pointer makes stopp harmless after the
// entry has been erased.
class SimFenstersystem::SimWecker : public Wecker {
 public:
  explicit SimWecker(std::weak_ptr<Termin> t) : t_(std::move(t)) {}
  ~SimWecker() override { stopp(); }
  void stopp() override {
    if (auto t = t_.lock()) t->aus = true;
  }

 private:
  std::weak_ptr<Termin> t_;
};

SimFenstersystem::SimFenstersystem(VirtuelleUhr& uhr) : uhr_(uhr) {}

void SimFenstersystem::setzeBildschirme(std::vector<Bildschirm> b) { bildschirme_ = std::move(b); }
void SimFenstersystem::setzeZeiger(std::optional<Punkt> p) { zeiger_ = p; }

void SimFenstersystem::groesseAendern(Groesse g) {
  if (!panel_) return;
  // Set before the callback, so the callback reads the new size.
  panel_->groesse = g;
  if (panel_->beiGroesse) panel_->beiGroesse();
}

std::unique_ptr<Fenster> SimFenstersystem::leiste(Groesse groesse) {
  panel_ = std::make_shared<SimFensterStand>();
  panel_->groesse = groesse;
  return std::make_unique<SimPanel>(panel_);
}

std::unique_ptr<Ringfenster> SimFenstersystem::ring(Rechteck rahmen, double eckenRadius, double linie) {
  auto s = std::make_shared<SimRingStand>(SimRingStand{rahmen, eckenRadius, linie, true});
  ringe_.push_back(s);
  return std::make_unique<SimRing>(s);
}

std::vector<SimRingStand> SimFenstersystem::sichtbareRinge() const {
  std::vector<SimRingStand> r;
  for (const auto& s : ringe_)
    if (s->sichtbar) r.push_back(*s);
  return r;
}

size_t SimFenstersystem::offeneWecker() const {
  // Stopped timers stay in the list until naechsterTermin next clears it, so they have to be
  // filtered out here.
  return std::count_if(termine_.begin(), termine_.end(), [](const auto& t) { return !t->aus; });
}

size_t SimFenstersystem::wartend() {
  std::lock_guard l(postSchloss_);
  return posts_.size();
}

void SimFenstersystem::post(std::function<void()> aufgabe) {
  {
    std::lock_guard l(postSchloss_);
    posts_.push_back(std::move(aufgabe));
  }
  postWecker_.notify_all();
}

std::unique_ptr<Wecker> SimFenstersystem::stelle(Dauer nach, Dauer takt, std::function<void()> aufgabe) {
  auto t = std::make_shared<Termin>();
  t->faellig = uhr_.vergangen() + nach;
  t->takt = takt;
  t->nummer = naechsteNummer_++;
  t->tun = std::move(aufgabe);
  termine_.push_back(t);
  return std::make_unique<SimWecker>(t);
}

std::unique_ptr<Wecker> SimFenstersystem::einmal(Dauer nach, std::function<void()> aufgabe) {
  return stelle(nach, Dauer{0}, std::move(aufgabe));
}

std::unique_ptr<Wecker> SimFenstersystem::immer(Dauer takt, std::function<void()> aufgabe) {
  // The period is raised to at least one tick because a period of zero means "once" in
  // naechsterTermin. The first delay is not raised: immer(0) is due immediately and then every
  // tick.
  return stelle(takt, std::max(takt, Dauer{1}), std::move(aufgabe));
}

bool SimFenstersystem::postsAbarbeiten() {
  bool etwas = false;
  while (true) {
    std::function<void()> a;
    {
      // The lock covers only taking the task out, not running it: a task may call post, which
      // locks the same mutex and would otherwise deadlock. Tasks posted that way still run in this
      // call.
      std::lock_guard l(postSchloss_);
      if (posts_.empty()) return etwas;
      a = std::move(posts_.front());
      posts_.pop_front();
    }
    etwas = true;
    a();
  }
}

bool SimFenstersystem::naechsterTermin(VirtuelleUhr::Dauer bis) {
  std::erase_if(termine_, [](const auto& t) { return t->aus; });
  auto erste = std::min_element(termine_.begin(), termine_.end(), [](const auto& a, const auto& b) {
    return a->faellig != b->faellig ? a->faellig < b->faellig : a->nummer < b->nummer;
  });
  if (erste == termine_.end() || (*erste)->faellig > bis) return false;
  // Holds its own reference, since the task may set timers or drain the list and so invalidate the
  // iterator.
  auto t = *erste;
  // An overdue timer runs without moving the clock, which never goes back.
  if (t->faellig > uhr_.vergangen()) uhr_.vorwaerts(t->faellig - uhr_.vergangen());
  if (t->takt.count() > 0) {
    // Rescheduled before the task runs and from the due time, not from now. With a period of 100
    // first due at 100 and the clock at 350, it runs for 100, 200 and 300 and is next due at 400.
    // The new number places it behind timers already set for the same moment.
    t->faellig += t->takt;
    t->nummer = naechsteNummer_++;
  } else {
    t->aus = true;
  }
  // A copy: the task may stop or replace its own timer.
  auto tun = t->tun;
  tun();
  return true;
}

void SimFenstersystem::abarbeiten() {
  // The limit is read afresh on each pass, so timers that became due while a task moved the clock
  // are included. A task that keeps posting new work would keep this loop from ending.
  do {
    postsAbarbeiten();
  } while (naechsterTermin(uhr_.vergangen()) || postsAbarbeiten());
}

void SimFenstersystem::vergehen(VirtuelleUhr::Dauer dauer) {
  // Fixed at the start, so tasks that move the clock do not lengthen the span. From 0 with 300 ms
  // and a 100 ms timer, it fires at 100, 200 and 300, since the target itself is included.
  const auto ziel = uhr_.vergangen() + dauer;
  abarbeiten();
  while (naechsterTermin(ziel)) postsAbarbeiten();
  // Covers the rest after the last timer: last fired at 200 with a target of 300, the clock moves
  // on by 100. If a task has already passed the target, nothing is added.
  if (uhr_.vergangen() < ziel) uhr_.vorwaerts(ziel - uhr_.vergangen());
  abarbeiten();
}

// Waiting here does not move the virtual clock, so a timer that is not yet due stays pending
// unless something else advances it. `fertig` is checked again after a post arrives or when the
// time is up.
bool SimFenstersystem::warteBis(const std::function<bool()>& fertig, std::chrono::milliseconds hoechstens) {
  const auto ende = std::chrono::steady_clock::now() + hoechstens;
  while (true) {
    abarbeiten();
    if (fertig()) return true;
    std::unique_lock l(postSchloss_);
    if (!postWecker_.wait_until(l, ende, [&] { return !posts_.empty(); })) {
      // Released first because abarbeiten locks the same mutex. The last drain picks up work that
      // came in right at the deadline before the final check.
      l.unlock();
      abarbeiten();
      return fertig();
    }
  }
}

}  // namespace pelkon
