// Programs of the simulated desktop: windows, menu bar, focus and how they answer.
#include "platform/sim/desktop.h"

#include <utility>

#include "platform/sim/sperre.h"

namespace pelkon {

using sim_detail::Sperre;

// Keeps the scripted state of one program: its element tree, the windows and focus it reports, and
// how it reacts to requests. A window is owned by the application element's children and also
// listed by raw pointer in the desktop's stack, whose back is the topmost. Setters return the
// program so that a test can chain them. They share the desktop's recursive lock, so a callback
// that runs under it can still change the program.
SimProgramm::SimProgramm(SimDesktop& desktop, std::string name, int32_t pid)
    : desktop_(desktop), name_(std::move(name)), pid_(pid) {
  app_ = std::make_shared<SimElement>(desktop, this, "AXApplication");
}

SimProgramm& SimProgramm::weitereNamen(std::vector<std::string> namen) {
  Sperre l(desktop_.schloss_);
  weitereNamen_ = std::move(namen);
  return *this;
}

SimProgramm& SimProgramm::umbenennen(std::string name) {
  Sperre l(desktop_.schloss_);
  name_ = std::move(name);
  return *this;
}

SimProgramm& SimProgramm::arten(std::vector<std::string> arten) {
  Sperre l(desktop_.schloss_);
  arten_ = std::move(arten);
  return *this;
}

Programm SimProgramm::programm() const {
  Sperre l(desktop_.schloss_);
  return Programm{pid_, name_, weitereNamen_, arten_};
}

SimElement& SimProgramm::fenster(const std::string& titel, Rechteck rahmen) {
  Sperre l(desktop_.schloss_);
  auto& f = app_->kind("AXWindow", rahmen, {{Attribut::titel, titel}});
  desktop_.stapel_.push_back(&f);
  return f;
}

std::vector<SimElement*> SimProgramm::fensterListe() const {
  Sperre l(desktop_.schloss_);
  std::vector<SimElement*> r;
  // The role filter matters because the menu bar is a child of the same application element.
  for (auto& k : app_->kinder_)
    if (k->rolle_ == "AXWindow" && !k->weg_) r.push_back(k.get());
  return r;
}

SimProgramm& SimProgramm::fokusFenster(SimElement* fenster) {
  Sperre l(desktop_.schloss_);
  fokusFenster_ = fenster;
  // Tells an explicit nullptr apart from a focus window that was never set.
  fokusFensterGesetzt_ = true;
  return *this;
}

SimProgramm& SimProgramm::hauptFenster(SimElement* fenster) {
  Sperre l(desktop_.schloss_);
  hauptFenster_ = fenster;
  hauptFensterGesetzt_ = true;
  return *this;
}

SimElement& SimProgramm::menueleiste() {
  Sperre l(desktop_.schloss_);
  if (!menueleiste_) {
    menueleiste_ = &app_->kind("AXMenuBar");
    menueleiste_->menue("System").eintrag("Über dieses System");
  }
  return *menueleiste_;
}

SimElement* SimProgramm::fokus() const {
  Sperre l(desktop_.schloss_);
  // fokus_ does not own its element, so a destroyed one yields nullptr, as does one marked weg_.
  auto f = fokus_.lock();
  return f && !f->weg_ ? f.get() : nullptr;
}

SimProgramm& SimProgramm::fokussiere(SimElement& el) {
  Sperre l(desktop_.schloss_);
  fokus_ = el.weak_from_this();
  return *this;
}

SimProgramm& SimProgramm::antwortetNicht(bool ja) {
  Sperre l(desktop_.schloss_);
  antwortetNicht_ = ja;
  return *this;
}

SimProgramm& SimProgramm::antwortzeit(std::chrono::milliseconds dauer) {
  Sperre l(desktop_.schloss_);
  antwortzeit_ = dauer;
  return *this;
}

void SimProgramm::beende() {
  Sperre l(desktop_.schloss_);
  // A second call changes nothing.
  if (!laeuft_) return;
  laeuft_ = false;
  // The windows must go before a new front program is chosen, or back() could still be one of
  // them. With the stack A1, B1, A2, quitting A leaves B1 and brings B to the front; an empty
  // stack gives pid 0.
  std::erase_if(desktop_.stapel_, [this](SimElement* f) { return f->programm_ == this; });
  std::erase_if(desktop_.gestartet_, [this](auto& e) { return e.second == pid_; });
  if (desktop_.vorne_ == pid_)
    desktop_.vorne_ = desktop_.stapel_.empty() ? 0 : desktop_.stapel_.back()->programm_->pid_;
}

bool SimProgramm::laeuft() const {
  Sperre l(desktop_.schloss_);
  return laeuft_;
}

SimProgramm& SimProgramm::beiTaste(std::function<void(uint16_t, uint64_t)> wirkung) {
  Sperre l(desktop_.schloss_);
  beiTaste_ = std::move(wirkung);
  return *this;
}

SimProgramm& SimProgramm::meldetAenderungen(bool ja) {
  Sperre l(desktop_.schloss_);
  meldet_ = ja;
  return *this;
}

void SimProgramm::aendert() {
  Sperre l(desktop_.schloss_);
  // Recorded even while meldet_ is off, unlike in gemeldet.
  geaendert_ = desktop_.uhr_.vergangen();
}

// Takes no lock, as its callers already hold it. Only the latest change time is kept, which is
// enough to measure how long the program has been quiet.
void SimProgramm::gemeldet() {
  if (meldet_) geaendert_ = desktop_.uhr_.vergangen();
}

Anfragen SimProgramm::anfragen() const {
  Sperre l(desktop_.schloss_);
  return anfragen_;
}

double SimProgramm::zeitlimit() const {
  Sperre l(desktop_.schloss_);
  return desktop_.zeitlimit_;
}

bool SimProgramm::manuellGesetzt() const {
  Sperre l(desktop_.schloss_);
  return manuell_;
}

}  // namespace pelkon
