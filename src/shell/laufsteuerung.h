#pragma once
// Run control: one agent run at a time, its three callbacks brought to the main thread, its
// confirmation, its stop and its end. The bar and the command line both drive runs through it and
// differ only in how they show what happens (`Anzeige`).

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "input/katalog.h"
#include "model/denker.h"
#include "platform/plattform.h"
#include "platform/zugang.h"

namespace pelkon {

class Laufsteuerung {
 public:
  // What the owner shows; everything here runs on the main thread, and only for the current run.
  struct Anzeige {
    std::function<void(const std::string& text)> melde;
    // A line added to the run's history (each action with its result, as the model reads it).
    std::function<void(const std::string& zeile)> schritt = {};
    // `bleibt`: the element comes with an explanation (the ring stays long).
    std::function<void(const Rechteck& rechteck, bool bleibt)> zeige;
    // The run waits for yes or no; answer with antwort() (or stopp()).
    std::function<void(const std::string& frage)> frage;
    // The run's own end with its final text; `antwortete` as Lauf::antwortete.
    std::function<void(const std::string& text, bool antwortete)> ende;
  };
  // `post` runs work on the main thread (any thread may call it).
  Laufsteuerung(Plattform& plattform, const Katalog& katalog, std::function<void(std::function<void()>)> post,
                Anzeige anzeige, Anschluss anschluss = {});
  // Stops a run still going and waits for its worker.
  ~Laufsteuerung();
  Laufsteuerung(const Laufsteuerung&) = delete;
  Laufsteuerung& operator=(const Laufsteuerung&) = delete;

  // Main thread. Starts a run for `ziel` trimmed of white space on a worker; false (nothing started)
  // when the goal is blank or a run is going.
  bool start(const std::string& ziel, bool claude, std::optional<Programm> app);
  // Main thread. Answers the pending confirmation; false when none is pending.
  bool antwort(bool ja);
  // Main thread. Takes the answer to the pending confirmation; the run goes on once the returned function
  // is called (on any thread). Empty when none is pending. A stop meanwhile still answers no.
  std::function<void()> nimmAntwort(bool ja);
  // Main thread. Stops the run: its stop flag, its model client, a pending confirmation answered no.
  // False when no run is going. The run's later messages and final text are dropped.
  bool stopp();
  // Any thread, for an exit that cannot wait (Ctrl-C): stops the run, lets go of every key Pelkon
  // holds down and ends every child process.
  void notaus();
  // The same for every run control of the process; safe from a signal-handling thread.
  static void notausFuerAlle();

  // The goal as a run gets it: one line of plain text (text::klartext).
  static std::string bereinigt(const std::string& ziel);

  bool laeuft() const;
  bool fragt() const { return static_cast<bool>(warten_); }
  // The program the current run operates (it changes when the run opens one); none without a run.
  std::optional<Programm> programm() const;

 private:
  // The stop flag and the held keys, without waiting for anything.
  void halte();

  struct Kern;
  std::shared_ptr<Kern> kern_;
  std::shared_ptr<std::counting_semaphore<>> warten_;
};

}  // namespace pelkon
