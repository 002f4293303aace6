#pragma once
// The simulated window layer for controller tests: panel, rings, screens and pointer as plain state, the
// main thread as a queue the test drains, and timers on the virtual clock.
//
//   SimFenstersystem f(uhr);
//   ... f.abarbeiten();          // runs what other threads posted and every timer already due
//   ... f.vergehen(300ms);       // lets virtual time pass, firing timers on the calling thread in order
//
// The test's thread is the main thread. Timers never fire on the run's thread, even when the run's
// sleeps move the virtual clock on; they wait for the next abarbeiten or vergehen.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/fenster.h"
#include "platform/sim/virtuelle_uhr.h"

namespace pelkon {

// What the test reads back from the panel.
struct SimFensterStand {
  Groesse groesse;
  Punkt ursprung;
  bool sichtbar = false;
  bool key = false;
  int keyGemacht = 0;   // calls of machKey
  int keyAbgegeben = 0; // calls of gibKeyAb
  std::function<void()> beiGroesse;
};

struct SimRingStand {
  Rechteck rahmen;
  double eckenRadius = 0, linie = 0;
  bool sichtbar = true;
};

class SimFenstersystem : public Fenstersystem {
 public:
  explicit SimFenstersystem(VirtuelleUhr& uhr);

  // ---- setting up ----
  void setzeBildschirme(std::vector<Bildschirm> b);
  void setzeZeiger(std::optional<Punkt> p);
  // Changes the panel's size as a growing view would, and reports it.
  void groesseAendern(Groesse g);

  // ---- driving ----
  // Runs posted work and due timers until nothing is left that is due now.
  void abarbeiten();
  // Lets virtual time pass, running each timer at its moment and everything posted meanwhile.
  void vergehen(VirtuelleUhr::Dauer dauer);
  // Waits (real time, at most `hoechstens`) until `fertig` holds, running posted work as it arrives.
  bool warteBis(const std::function<bool()>& fertig,
                std::chrono::milliseconds hoechstens = std::chrono::milliseconds(5000));

  // ---- reading back ----
  // The panel (none before leiste()).
  const SimFensterStand* panel() const { return panel_.get(); }
  // Every ring ever created, oldest first.
  const std::vector<std::shared_ptr<SimRingStand>>& ringe() const { return ringe_; }
  // The rings on screen now.
  std::vector<SimRingStand> sichtbareRinge() const;
  std::vector<std::pair<std::string, int>> ansagen() const { return ansagen_; }
  // Timers still pending.
  size_t offeneWecker() const;
  // Work posted and not yet run (any thread may ask).
  size_t wartend();

  // ---- Fenstersystem ----
  std::unique_ptr<Fenster> leiste(Groesse groesse) override;
  std::unique_ptr<Ringfenster> ring(Rechteck rahmen, double eckenRadius, double linie) override;
  std::vector<Bildschirm> bildschirme() override { return bildschirme_; }
  std::optional<Punkt> zeiger() override { return zeiger_; }
  void post(std::function<void()> aufgabe) override;
  std::unique_ptr<Wecker> einmal(Dauer nach, std::function<void()> aufgabe) override;
  std::unique_ptr<Wecker> immer(Dauer takt, std::function<void()> aufgabe) override;
  void ansage(const std::string& text, int prioritaet) override { ansagen_.emplace_back(text, prioritaet); }
  void statusSymbol(std::function<void()> oeffnen, std::function<void()> beenden) override {
    statusOeffnen = std::move(oeffnen);
    statusBeenden = std::move(beenden);
  }
  void beende(int code) override { beendet = code; }

  // The status item's two entries, as the tray would call them; the exit code asked for.
  std::function<void()> statusOeffnen, statusBeenden;
  std::optional<int> beendet;

 private:
  struct Termin {
    VirtuelleUhr::Dauer faellig;
    VirtuelleUhr::Dauer takt{0};  // zero: once
    uint64_t nummer = 0;          // ties fire in the order they were set
    std::function<void()> tun;
    bool aus = false;
  };
  class SimWecker;
  std::unique_ptr<Wecker> stelle(Dauer nach, Dauer takt, std::function<void()> aufgabe);
  // Runs the posted queue until it is empty; true when something ran.
  bool postsAbarbeiten();
  // Runs the earliest timer due by `bis`; false when none is.
  bool naechsterTermin(VirtuelleUhr::Dauer bis);

  VirtuelleUhr& uhr_;
  std::shared_ptr<SimFensterStand> panel_;
  std::vector<std::shared_ptr<SimRingStand>> ringe_;
  std::vector<Bildschirm> bildschirme_;
  std::optional<Punkt> zeiger_;
  std::vector<std::pair<std::string, int>> ansagen_;
  std::vector<std::shared_ptr<Termin>> termine_;
  uint64_t naechsteNummer_ = 0;

  std::mutex postSchloss_;
  std::condition_variable postWecker_;
  std::deque<std::function<void()>> posts_;
};

}  // namespace pelkon
