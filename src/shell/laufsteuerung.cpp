#include "shell/laufsteuerung.h"

#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "platform/prozess/prozess.h"
#include "rules/text.h"
#include "run/lauf.h"

namespace pelkon {

std::string Laufsteuerung::bereinigt(const std::string& ziel) {
  // A terminal of another encoding may give any bytes; the model requests need UTF-8. A pasted or spoken goal
  // is one line of plain text, so it cannot pose as another part of the step message.
  return text::klartext(ziel);
}

// What the workers' callbacks reach: they hold it weakly, so a run outliving its controller changes nothing.
struct Laufsteuerung::Kern {
  Kern(Plattform& p, const Katalog& k, std::function<void(std::function<void()>)> po, Anzeige a, Anschluss an)
      : plattform(p), katalog(k), post(std::move(po)), anzeige(std::move(a)), anschluss(std::move(an)) {}

  Plattform& plattform;
  const Katalog& katalog;
  std::function<void(std::function<void()>)> post;
  Anzeige anzeige;
  Anschluss anschluss;

  // Written on the main thread; read by notaus() from any thread.
  mutable std::mutex schloss;
  std::shared_ptr<Lauf> lauf;
  // The answer to the last confirmation: written on the main thread before the semaphore is
  // released, read by the worker after it was taken.
  std::atomic<bool> ja = false;
  struct Arbeiter {
    std::thread faden;
    std::shared_ptr<std::atomic<bool>> fertig;
  };
  std::vector<Arbeiter> arbeiter;
  Laufsteuerung* steuerung = nullptr;

  bool istJetzig(const Lauf* l) const {
    std::lock_guard g(schloss);
    return lauf.get() == l;
  }
};

namespace {

// Every live run control, for an emergency stop from a thread that knows none of them.
std::mutex alleSchloss;
std::vector<Laufsteuerung*> alle;

}  // namespace

Laufsteuerung::Laufsteuerung(Plattform& plattform, const Katalog& katalog,
                             std::function<void(std::function<void()>)> post, Anzeige anzeige, Anschluss anschluss)
    : kern_(std::make_shared<Kern>(plattform, katalog, std::move(post), std::move(anzeige), std::move(anschluss))) {
  kern_->steuerung = this;
  std::lock_guard g(alleSchloss);
  alle.push_back(this);
}

Laufsteuerung::~Laufsteuerung() {
  {
    std::lock_guard g(alleSchloss);
    std::erase(alle, this);
  }
  stopp();
  std::vector<Kern::Arbeiter> arbeiter;
  {
    std::lock_guard g(kern_->schloss);
    arbeiter.swap(kern_->arbeiter);
  }
  for (auto& a : arbeiter) a.faden.join();
}

bool Laufsteuerung::laeuft() const {
  std::lock_guard g(kern_->schloss);
  return static_cast<bool>(kern_->lauf);
}

std::optional<Programm> Laufsteuerung::programm() const {
  std::shared_ptr<Lauf> l;
  {
    std::lock_guard g(kern_->schloss);
    l = kern_->lauf;
  }
  return l ? l->programm() : std::nullopt;
}

bool Laufsteuerung::start(const std::string& ziel, bool claude, std::optional<Programm> app) {
  const std::string goal = bereinigt(ziel);
  if (goal.empty() || laeuft()) return false;

  auto lauf =
      std::make_shared<Lauf>(kern_->plattform, kern_->katalog, goal, denkerwahl(claude, kern_->anschluss), std::move(app));
  const std::weak_ptr<Kern> schwach = kern_;
  Lauf* const dieser = lauf.get();

  // A line from the run's thread, shown on the main thread while the run is still the current one.
  const auto zeile = [schwach, dieser](std::function<void(const std::string&)> Anzeige::*ziel) {
    return [schwach, dieser, ziel](const std::string& text) {
      if (auto k = schwach.lock())
        k->post([schwach, dieser, ziel, text] {
          if (auto k = schwach.lock(); k && k->istJetzig(dieser) && k->anzeige.*ziel) (k->anzeige.*ziel)(text);
        });
    };
  };
  lauf->setzeMelde(zeile(&Anzeige::melde));
  lauf->setzeSchritt(zeile(&Anzeige::schritt));
  lauf->setzeZeige([schwach, dieser](const Rechteck& r, const std::optional<std::string>& text) {
    if (auto k = schwach.lock())
      k->post([schwach, dieser, r, bleibt = text.has_value()] {
        if (auto k = schwach.lock(); k && k->istJetzig(dieser) && k->anzeige.zeige) k->anzeige.zeige(r, bleibt);
      });
  });
  lauf->setzeBestaetige([schwach, dieser](const std::string& frage) {
    auto k = schwach.lock();
    if (!k) return false;
    auto signal = std::make_shared<std::counting_semaphore<>>(0);
    k->post([schwach, dieser, frage, signal] {
      auto k = schwach.lock();
      if (!k || !k->istJetzig(dieser)) {
        signal->release();
        return;
      }
      k->ja = false;
      k->steuerung->warten_ = signal;
      if (k->anzeige.frage) k->anzeige.frage(frage);
    });
    k.reset();
    // A stop answers through the semaphore; the check covers a stop before the question reached the bar.
    while (!signal->try_acquire_for(std::chrono::milliseconds(50)))
      if (dieser->gestoppt()) return false;
    auto danach = schwach.lock();
    return danach && danach->ja && !dieser->gestoppt();
  });

  std::lock_guard g(kern_->schloss);
  // Workers of earlier runs that are done are joined here, so they do not pile up.
  std::erase_if(kern_->arbeiter, [](Kern::Arbeiter& a) {
    if (!*a.fertig) return false;
    a.faden.join();
    return true;
  });
  kern_->lauf = lauf;
  auto fertig = std::make_shared<std::atomic<bool>>(false);
  kern_->arbeiter.push_back({std::thread([schwach, lauf, fertig] {
    const std::string ende = lauf->los();
    const bool antwortete = lauf->antwortete();
    if (auto k = schwach.lock())
      k->post([schwach, dieser = lauf.get(), ende, antwortete] {
        auto k = schwach.lock();
        if (!k) return;
        {
          std::lock_guard g(k->schloss);
          if (k->lauf.get() != dieser) return;  // stopped or replaced: its text is not shown
          k->lauf.reset();
        }
        if (k->anzeige.ende) k->anzeige.ende(ende, antwortete);
      });
    *fertig = true;
  }), fertig});
  return true;
}

bool Laufsteuerung::antwort(bool ja) {
  auto weiter = nimmAntwort(ja);
  if (!weiter) return false;
  weiter();
  return true;
}

std::function<void()> Laufsteuerung::nimmAntwort(bool ja) {
  if (!warten_) return {};
  kern_->ja = ja;
  auto signal = std::move(warten_);
  warten_.reset();
  return [signal] { signal->release(); };
}

bool Laufsteuerung::stopp() {
  std::shared_ptr<Lauf> lauf;
  {
    std::lock_guard g(kern_->schloss);
    lauf = std::move(kern_->lauf);
    kern_->lauf.reset();
  }
  if (!lauf) return false;
  lauf->stopp();
  kern_->ja = false;
  if (warten_) {
    warten_->release();
    warten_.reset();
  }
  return true;
}

void Laufsteuerung::notausFuerAlle() {
  {
    // Held throughout, so no run control goes away meanwhile.
    std::lock_guard g(alleSchloss);
    for (Laufsteuerung* l : alle) l->halte();
  }
  Kind::beendeAlle(std::chrono::milliseconds(300));
}

void Laufsteuerung::notaus() {
  halte();
  // No child may outlive the program, and none may be left unreaped.
  Kind::beendeAlle(std::chrono::milliseconds(300));
}

void Laufsteuerung::halte() {
  std::shared_ptr<Lauf> lauf;
  {
    std::lock_guard g(kern_->schloss);
    lauf = kern_->lauf;
    // No key may stay down on the user's desktop when the program ends mid-combination.
    kern_->plattform.ereignisse.lassLos();
  }
  if (lauf) lauf->stopp();
}

}  // namespace pelkon
