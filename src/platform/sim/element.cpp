// Element state: configuration, removal from its tree and the state tests assert on.
#include "platform/sim/desktop.h"

#include <algorithm>
#include <utility>

#include "platform/sim/sperre.h"

namespace pelkon {

using sim_detail::Sperre;

SimElement::SimElement(SimDesktop& desktop, SimProgramm* programm, std::string rolle)
    : desktop_(desktop), programm_(programm), rolle_(std::move(rolle)) {}

// shared_from_this works only on an element already owned by a shared_ptr and throws
// std::bad_weak_ptr otherwise, so elements are created with make_shared, as neuesKind does.
Element SimElement::handle() { return shared_from_this(); }

// Writes straight into the map: erlaubt_ is not consulted, wertGesetzt_ does not count it and
// beiWert_ does not run. Those belong to schreibAttr, the path for writes through the interface.
SimElement& SimElement::setze(Attribut a, Wert wert) {
  Sperre l(desktop_.schloss_);
  attribute_[a] = std::move(wert);
  return *this;
}

SimElement& SimElement::entferneAttribut(Attribut a) {
  Sperre l(desktop_.schloss_);
  // After the erase liesAttr falls back to its computed answer, for example rolle_ for the role.
  // Storing std::monostate instead would hide that answer.
  attribute_.erase(a);
  return *this;
}

SimElement& SimElement::erlaube(Attribut a) {
  Sperre l(desktop_.schloss_);
  erlaubt_.insert(a);
  return *this;
}

SimElement& SimElement::verbiete(Attribut a) {
  Sperre l(desktop_.schloss_);
  erlaubt_.erase(a);
  return *this;
}

SimElement& SimElement::rahmen(Rechteck r) {
  Sperre l(desktop_.schloss_);
  rahmen_ = r;
  return *this;
}

SimElement& SimElement::aktion(Handlung h, std::function<void()> wirkung, int antwort) {
  Sperre l(desktop_.schloss_);
  aktionen_[h] = {std::move(wirkung), antwort};
  return *this;
}

SimElement& SimElement::ohneAktion(Handlung h) {
  Sperre l(desktop_.schloss_);
  aktionen_.erase(h);
  return *this;
}

SimElement& SimElement::beiKlick(std::function<void()> wirkung) {
  Sperre l(desktop_.schloss_);
  beiKlick_ = std::move(wirkung);
  return *this;
}

SimElement& SimElement::nimmtTasten(bool ja) {
  Sperre l(desktop_.schloss_);
  nimmtTasten_ = ja;
  return *this;
}

SimElement& SimElement::fokusMarkiertAlles(bool ja) {
  Sperre l(desktop_.schloss_);
  fokusMarkiertAlles_ = ja;
  return *this;
}

SimElement& SimElement::beiWert(std::function<void(const std::string&)> wirkung) {
  Sperre l(desktop_.schloss_);
  beiWert_ = std::move(wirkung);
  return *this;
}

// Takes no lock itself; entferne holds it for the whole walk. The children stay in kinder_, so the
// removed subtree remains connected.
void SimElement::markiereWeg() {
  weg_ = true;
  for (auto& k : kinder_) k->markiereWeg();
}

void SimElement::entferne() {
  Sperre l(desktop_.schloss_);
  // A descendant of a removed element is already marked, so calling entferne on it changes
  // nothing.
  if (weg_) return;
  markiereWeg();
  auto& stapel = desktop_.stapel_;
  // Must follow markiereWeg: the stack holds raw pointers, and this drops every marked one,
  // including windows deeper in the subtree.
  std::erase_if(stapel, [](SimElement* f) { return f->weg_; });
  if (programm_) {
    if (programm_->fokusFenster_ && programm_->fokusFenster_->weg_) {
      programm_->fokusFenster_ = nullptr;
      // With the flag cleared, liesAnwendung answers with the first window of the list. A set flag
      // with a null pointer would read as "no value".
      programm_->fokusFensterGesetzt_ = false;
    }
    if (programm_->hauptFenster_ && programm_->hauptFenster_->weg_) {
      programm_->hauptFenster_ = nullptr;
      programm_->hauptFensterGesetzt_ = false;
    }
    if (programm_->menueleiste_ == this) programm_->menueleiste_ = nullptr;
  }
  if (eltern_) {
    auto& geschwister = eltern_->kinder_;
    auto it = std::find_if(geschwister.begin(), geschwister.end(), [this](auto& k) { return k.get() == this; });
    if (it != geschwister.end()) {
      // Handed over before the erase, which drops the owning pointer in the parent's list and
      // invalidates `it`.
      desktop_.verwahre(*it);
      geschwister.erase(it);
    }
  }
}

std::string SimElement::rolle() const {
  Sperre l(desktop_.schloss_);
  return rolle_;
}

std::string SimElement::wert() const {
  Sperre l(desktop_.schloss_);
  auto it = attribute_.find(Attribut::wert);
  if (it == attribute_.end()) return {};
  // A numeric value gives an empty string too: a checkbox holding Zahl 1.0 returns "", so use
  // attribut to read it.
  auto* s = std::get_if<std::string>(&it->second);
  return s ? *s : std::string();
}

std::optional<Wert> SimElement::attribut(Attribut a) const {
  Sperre l(desktop_.schloss_);
  Wert w;
  // Every status other than ok becomes nullopt, so "no value" and "not supported" look the same
  // here. The cast is needed because liesAttr is not const.
  if (const_cast<SimElement*>(this)->liesAttr(a, w) != status::ok) return std::nullopt;
  return w;
}

int SimElement::gedrueckt() const {
  Sperre l(desktop_.schloss_);
  return gedrueckt_;
}
int SimElement::geklickt() const {
  Sperre l(desktop_.schloss_);
  return geklickt_;
}
bool SimElement::fokussiert() const {
  Sperre l(desktop_.schloss_);
  return programm_ && programm_->fokus() == this;
}
bool SimElement::ausgewaehlt() const {
  Sperre l(desktop_.schloss_);
  return ausgewaehlt_;
}
Bereich SimElement::auswahl() const {
  Sperre l(desktop_.schloss_);
  return auswahl_;
}
int SimElement::wertGesetzt() const {
  Sperre l(desktop_.schloss_);
  return wertGesetzt_;
}
bool SimElement::weg() const {
  Sperre l(desktop_.schloss_);
  return weg_;
}
Rechteck SimElement::rahmen() const {
  Sperre l(desktop_.schloss_);
  // An unset frame comes back as a default Rechteck; attribut(Attribut::position) tells the two
  // apart.
  return rahmen_.value_or(Rechteck{});
}
SimElement* SimElement::eltern() const {
  Sperre l(desktop_.schloss_);
  return eltern_;
}

}  // namespace pelkon
