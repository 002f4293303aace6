#pragma once
// The controller on the simulated desktop and window layer, with a model the test holds in its hand:
// every request waits until the test answers it (or, if the test lets it, until the run is stopped).

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sim/fenster.h"
#include "platform/sim/kuerzel.h"
#include "run/umgebung.h"
#include "shell/steuerung.h"

namespace pelkon::testschale {

using Phase = Zustand::Phase;
using namespace std::chrono_literals;
using testlauf::antwort;
using testlauf::fertig;

// In the notes window: 1 "OK", 2 "Senden" (asks first), 3 the field "Name".
inline const std::string klickOk = antwort(R"({"typ":"klick","id":1})");
inline const std::string klickSenden = antwort(R"({"typ":"klick","id":2})");

class Modell {
 public:
  // Whether a stop releases a waiting request (as a real client's end does).
  std::atomic<bool> stoppLoest = true;

  std::string frage(const std::string& prompt = "") {
    std::unique_lock l(m_);
    letzte_ = prompt;
    const int n = anfragen_++;
    const int stoppe = stopps_;
    cv_.notify_all();
    cv_.wait(l, [&] { return antworten_.count(n) || (stoppLoest && stopps_ > stoppe); });
    if (antworten_.count(n)) return antworten_[n];
    return fertig("zu spät");
  }
  void schluss() {
    std::lock_guard l(m_);
    ++stopps_;
    ++schluesse_;
    cv_.notify_all();
  }
  // Answers request number n (from 0).
  void gib(int n, std::string text) {
    std::lock_guard l(m_);
    antworten_[n] = std::move(text);
    cv_.notify_all();
  }
  bool warteAufAnfrage(int anzahl) {
    std::unique_lock l(m_);
    return cv_.wait_for(l, 5s, [&] { return anfragen_ >= anzahl; });
  }
  int anfragen() {
    std::lock_guard l(m_);
    return anfragen_;
  }
  int schluesse() {
    std::lock_guard l(m_);
    return schluesse_;
  }
  // The last step message asked.
  std::string letzte() {
    std::lock_guard l(m_);
    return letzte_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::map<int, std::string> antworten_;
  std::string letzte_;
  int anfragen_ = 0, stopps_ = 0, schluesse_ = 0;
};

struct Tisch {
  testlauf::Umgebung u;
  SimFenstersystem fs{u.sim.uhr};
  SimKuerzel kuerzel;
  Modell modell;
  bool claude = false;
  int vorgewaermt = 0, hoerZu = 0, hoerAuf = 0, verworfen = 0;
  std::vector<std::string> log, mitteilungen;
  std::unique_ptr<Steuerung> s;

  // Screen 1440 × 900 with a dock of 25 at the bottom.
  static constexpr Rechteck schirm{0, 0, 1440, 900}, sichtbar{0, 0, 1440, 875};

  explicit Tisch(bool starten = true) {
    fs.setzeBildschirme({{schirm, sichtbar}});
    fs.setzeZeiger(Punkt{5, 5});
    u.notizen();
    Steuerung::Haken h;
    h.mitClaude = [this] { return claude; };
    h.vorwaermen = [this] { ++vorgewaermt; };
    h.log = [this](const std::string& zeile) { log.push_back(zeile); };
    h.mitteile = [this](const std::string& text) { mitteilungen.push_back(text); };
    // Voice input as far as the key combination sees it: the phase it leaves behind.
    h.hoerZu = [this] {
      ++hoerZu;
      s->z.phase = Phase::hoert;
    };
    h.hoerAuf = [this] {
      ++hoerAuf;
      s->z.phase = Phase::schreibtAb;
    };
    h.verwirf = [this] { ++verworfen; };
    h.anschluss.skript = [this](bool, const std::string& prompt) { return modell.frage(prompt); };
    h.anschluss.skriptSchluss = [this] { modell.schluss(); };
    s = std::make_unique<Steuerung>(u.sim.plattform, u.katalog, fs, &kuerzel, h);
    if (starten) s->gestartet(false);
  }
  ~Tisch() {
    // A run still waiting must not outlive the test's objects.
    modell.stoppLoest = true;
    s->stopp();
    modell.schluss();
    s.reset();
  }

  const SimFensterStand& panel() { return *fs.panel(); }
  bool offen() { return fs.panel() && fs.panel()->sichtbar; }

  void druck() {
    kuerzel.drueck();
    fs.abarbeiten();
  }
  void los() {
    kuerzel.lass();
    fs.abarbeiten();
  }

  // Opens the bar over the notes and starts a run for `ziel`; returns once the model was asked.
  void starte(const std::string& ziel = "schick es ab", int anfragenVorher = 0) {
    if (!offen()) s->oeffne();
    s->z.text = ziel;
    s->start();
    ASSERT_TRUE(modell.warteAufAnfrage(anfragenVorher + 1));
  }
  bool warteBis(const std::function<bool()>& fertig) { return fs.warteBis(fertig); }
};

}  // namespace pelkon::testschale
