// The desktop's programs, stacking order, settings and recordings.
#include "platform/sim/desktop.h"

#include <algorithm>
#include <utility>

#include "platform/sim/sperre.h"

namespace pelkon {

using sim_detail::Sperre;

SimDesktop::SimDesktop(VirtuelleUhr& uhr) : uhr_(uhr) {}

SimDesktop::~SimDesktop() = default;

SimProgramm& SimDesktop::programm(const std::string& name, int32_t pid) {
  Sperre l(schloss_);
  // With 1000 already given explicitly, the first automatic pid is 1001. The counter only rises,
  // so it never hands out the same pid twice. The search calls programmMitPid with the lock
  // already held, which works because schloss_ is recursive.
  if (pid == 0) {
    while (programmMitPid(naechstePid_)) ++naechstePid_;
    pid = naechstePid_++;
  }
  // An explicit pid is not checked for duplicates: the new program goes behind the old one, and
  // programmMitPid searches from the back.
  programme_.push_back(std::make_unique<SimProgramm>(*this, name, pid));
  // 0 stands for no frontmost program, so later programs leave the first one in front.
  if (vorne_ == 0) vorne_ = pid;
  return *programme_.back();
}

SimProgramm* SimDesktop::programmMitPid(int32_t pid) {
  Sperre l(schloss_);
  // The latest program with this pid: a restarted program replaces a quit one.
  for (auto it = programme_.rbegin(); it != programme_.rend(); ++it)
    if ((*it)->pid_ == pid) return it->get();
  return nullptr;
}

// The cast yields nullptr for an empty handle and for one whose element is of another class, so
// callers must check the result.
SimElement* SimDesktop::sim(const Element& el) { return dynamic_cast<SimElement*>(el.get()); }

SimDesktop& SimDesktop::layout(Tastaturlayout l) {
  Sperre s(schloss_);
  layout_ = l;
  return *this;
}

SimDesktop& SimDesktop::installiere(const std::string& ort, Installation installation) {
  Sperre l(schloss_);
  installiert_[ort] = std::move(installation);
  return *this;
}

SimDesktop& SimDesktop::browser(std::optional<std::string> ort) {
  Sperre l(schloss_);
  browser_ = std::move(ort);
  return *this;
}

SimDesktop& SimDesktop::vertrauen(bool ja) {
  Sperre l(schloss_);
  vertraut_ = ja;
  return *this;
}

SimDesktop& SimDesktop::vertrauenNachBitte(bool ja) {
  Sperre l(schloss_);
  vertrauenNachBitte_ = ja;
  return *this;
}

SimDesktop& SimDesktop::tastenGrenze(std::optional<size_t> anzahl) {
  Sperre l(schloss_);
  tastenGrenze_ = anzahl;
  // Each new limit starts counting afresh, so keys accepted earlier do not use it up.
  tastenAngenommen_ = 0;
  return *this;
}

SimDesktop& SimDesktop::beimAktivieren(std::function<void()> warte) {
  Sperre l(schloss_);
  beimAktivieren_ = std::move(warte);
  return *this;
}

// Takes no lock itself; SimElement::entferne calls it while holding the desktop's lock, and any
// other caller must do the same.
void SimDesktop::verwahre(std::shared_ptr<SimElement> el) { verwahrt_.push_back(std::move(el)); }

// Returns a copy made under the lock, as the other recordings do, so the caller can go through it
// while further events are posted.
std::vector<TastenEreignis> SimDesktop::tasten() const {
  Sperre l(schloss_);
  return tasten_;
}

std::string SimDesktop::getippt(int32_t pid) const {
  Sperre l(schloss_);
  std::string r;
  // Counting only the key-down half keeps a character posted as down and up from appearing twice.
  // Events with a key code other than 0 add nothing, even if they produced text.
  for (auto& t : tasten_)
    if (t.pid == pid && t.runter && t.code == 0) r += t.text;
  return r;
}

std::vector<MausEreignis> SimDesktop::maeuse() const {
  Sperre l(schloss_);
  return maeuse_;
}
std::vector<Punkt> SimDesktop::zeigerWege() const {
  Sperre l(schloss_);
  return zeigerWege_;
}
std::vector<Oeffnung> SimDesktop::oeffnungen() const {
  Sperre l(schloss_);
  return oeffnungen_;
}
std::vector<int32_t> SimDesktop::aktivierungen() const {
  Sperre l(schloss_);
  return aktivierungen_;
}
std::vector<std::string> SimDesktop::ansagen() const {
  Sperre l(schloss_);
  return ansagen_;
}
int SimDesktop::vertrauensBitten() const {
  Sperre l(schloss_);
  return vertrauensBitten_;
}

// Empties the lists only; the count of trust requests and the keys counted towards tastenGrenze
// carry on.
void SimDesktop::aufzeichnungenLeeren() {
  Sperre l(schloss_);
  tasten_.clear();
  maeuse_.clear();
  zeigerWege_.clear();
  oeffnungen_.clear();
  aktivierungen_.clear();
  ansagen_.clear();
}

}  // namespace pelkon
