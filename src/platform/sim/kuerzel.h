#pragma once
// The simulated key combination and Esc watch: the test presses, the callbacks run on the test's thread.

#include "platform/einzeln.h"
#include "platform/kuerzel.h"

namespace pelkon {

class SimKuerzel : public Kuerzel {
 public:
  // Another program holds the combination.
  bool belegt = false;
  // The desktop has no global Esc watch.
  bool ohneWache = false;

  void drueck() {
    if (an_) an_();
  }
  void lass() {
    if (aus_) aus_();
  }
  // The user pressed Esc in another program.
  void esc() {
    if (fremd_ && wacheAn_) fremd_();
  }
  // A desktop without global grabs.
  bool ohneGriff = false;
  bool global() override { return !ohneGriff; }

  bool gemeldet() const { return static_cast<bool>(an_); }
  bool wacheLaeuft() const { return wacheAn_; }

  bool melde(std::function<void()> an, std::function<void()> aus) override {
    if (belegt || ohneGriff) return false;
    an_ = std::move(an);
    aus_ = std::move(aus);
    return true;
  }
  bool escWache(std::function<void()> fremd) override {
    if (ohneWache) return false;
    fremd_ = std::move(fremd);
    wacheAn_ = true;
    return true;
  }
  void escWacheAus() override { wacheAn_ = false; }

 private:
  std::function<void()> an_, aus_, fremd_;
  bool wacheAn_ = false;
};

// The session's running-assistant registry as a plain flag: a second object on the same
// registry is a second start.
class SimEinzelstart : public Einzelstart {
 public:
  struct Sitzung {
    std::function<void()> wieder, ende;
  };
  explicit SimEinzelstart(std::shared_ptr<Sitzung> sitzung) : s_(std::move(sitzung)) {}
  bool werde(std::function<void()> wieder, std::function<void()> ende) override {
    if (s_->wieder) return false;
    s_->wieder = std::move(wieder);
    s_->ende = std::move(ende);
    return true;
  }
  bool bitteBeenden() override {
    if (!s_->wieder) return false;
    auto ende = std::move(s_->ende);
    *s_ = {};
    if (ende) ende();
    return true;
  }
  bool bitteOeffnen() override {
    if (!s_->wieder) return false;
    s_->wieder();
    return true;
  }

 private:
  std::shared_ptr<Sitzung> s_;
};

}  // namespace pelkon
