// The workspace: frontmost program, activation, launching and the browser.
#include "platform/sim/desktop.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/sim/sperre.h"

namespace pelkon {

using sim_detail::Sperre;

// Delivers the answers that oeffne() left waiting. The list is swapped out first, so an answer
// queued by one of these callbacks waits for the next call.
void SimDesktop::liefereAusstehende() {
  std::vector<std::shared_ptr<Ausstehend>> alle;
  {
    Sperre l(schloss_);
    alle.swap(ausstehend_);
  }
  for (auto& a : alle) {
    std::function<void()> f;
    {
      Sperre l(schloss_);
      // Emptying the function under the lock makes delivery happen once, whether this loop or the
      // timer from oeffne() gets there first.
      f = std::exchange(a->liefern, {});
    }
    if (f) f();
  }
}

// When the frontmost program has ended the result is none; no other program moves up in its place.
std::optional<Programm> SimDesktop::vorne() {
  Sperre l(schloss_);
  auto* p = programmMitPid(vorne_);
  if (!p || !p->laeuft_) return std::nullopt;
  return p->programm();
}

std::optional<Programm> SimDesktop::programmVon(int32_t pid) {
  Sperre l(schloss_);
  auto* p = programmMitPid(pid);
  if (!p || !p->laeuft_) return std::nullopt;
  return p->programm();
}

std::vector<Programm> SimDesktop::laufende() {
  Sperre l(schloss_);
  std::vector<Programm> r;
  for (const auto& p : programme_)
    if (p->laeuft_) r.push_back(p->programm());
  return r;
}

bool SimDesktop::aktiviere(const Programm& programm) {
  std::function<void()> warte;
  {
    Sperre l(schloss_);
    warte = beimAktivieren_;
  }
  if (warte) warte();
  Sperre l(schloss_);
  // Looked up after the hook has run, so a program that ended during it gives false and leaves the
  // stack untouched.
  auto* p = programmMitPid(programm.pid);
  if (!p || !p->laeuft_) return false;
  vorne_ = p->pid_;
  aktivierungen_.push_back(p->pid_);
  // Its windows rise above all others, keeping their own order.
  std::stable_partition(stapel_.begin(), stapel_.end(), [p](SimElement* f) { return f->programm_ != p; });
  return true;
}

// Finds or starts the program for `ort`, activates it if asked, and arranges when `fertig` gets
// the result. An immediate answer, including none for an unknown or failing installation, is kept
// in `jetzt` and called after the lock scope ends.
void SimDesktop::oeffne(const std::string& ort, const std::optional<std::string>& dokument, bool aktivieren,
                        std::function<void(std::optional<Programm>)> fertig) {
  std::function<void()> jetzt;
  {
    Sperre l(schloss_);
    oeffnungen_.push_back({ort, dokument, aktivieren});
    auto inst = installiert_.find(ort);
    SimProgramm* p = nullptr;
    if (auto g = gestartet_.find(ort); g == gestartet_.end() && inst != installiert_.end()) {
      // A program the test started itself counts as running from its location.
      for (auto it = programme_.rbegin(); it != programme_.rend(); ++it)
        if ((*it)->laeuft_ && (*it)->name_ == inst->second.name) {
          gestartet_[ort] = (*it)->pid_;
          break;
        }
    }
    if (auto g = gestartet_.find(ort); g != gestartet_.end()) {
      p = programmMitPid(g->second);
      // A program already known from this location is set up again only if there is a document to
      // show; `scheitert` affects new starts alone.
      if (dokument && inst != installiert_.end() && inst->second.aufbau) inst->second.aufbau(*p, dokument);
    } else if (inst != installiert_.end() && !inst->second.scheitert) {
      p = &programm(inst->second.name);
      p->weitereNamen(inst->second.weitereNamen);
      gestartet_[ort] = p->pid_;
      if (inst->second.aufbau) inst->second.aufbau(*p, dokument);
    }
    if (!p) {
      jetzt = [fertig] { fertig(std::nullopt); };
    } else {
      if (aktivieren) aktiviere(p->programm());
      // Captured now, so a delayed answer reports the program as it was at opening.
      auto geliefert = p->programm();
      auto liefern = [fertig, geliefert] { fertig(geliefert); };
      auto antwort = inst != installiert_.end() ? inst->second.antwort : Installation::Antwort::sofort;
      if (antwort == Installation::Antwort::sofort) {
        jetzt = liefern;
      } else {
        auto a = std::make_shared<Ausstehend>(Ausstehend{liefern});
        // Kinds other than `sofort` are queued here. `spaeter` also gets a timer, while the rest
        // wait for liefereAusstehende().
        ausstehend_.push_back(a);
        if (antwort == Installation::Antwort::spaeter) {
          // The timer holds no ownership: once liefereAusstehende() has delivered and released the
          // entry, lock() gives null and nothing happens.
          std::weak_ptr<Ausstehend> schwach = a;
          uhr_.nach(inst->second.verzoegerung, [this, schwach] {
            auto a = schwach.lock();
            if (!a) return;
            std::function<void()> f;
            {
              Sperre l(schloss_);
              f = std::exchange(a->liefern, {});
              std::erase(ausstehend_, a);
            }
            if (f) f();
          });
        }
      }
    }
  }
  if (jetzt) jetzt();
}

std::optional<std::string> SimDesktop::browserFuer(const std::string& adresse) {
  Sperre l(schloss_);
  std::string klein;
  for (char c : adresse.substr(0, 8)) klein += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (klein.starts_with("http://") || klein.starts_with("https://")) return browser_;
  return std::nullopt;
}

std::string SimDesktop::anzeigeName(const std::string& ort) {
  Sperre l(schloss_);
  if (auto it = installiert_.find(ort); it != installiert_.end() && !it->second.anzeigeName.empty())
    return it->second.anzeigeName;
  // Without a display name the last path component serves: "/opt/foo/" loses its trailing slash
  // and gives "foo". A location without a slash is returned whole.
  std::string s = ort;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  auto pos = s.rfind('/');
  return pos == std::string::npos ? s : s.substr(pos + 1);
}

}  // namespace pelkon
