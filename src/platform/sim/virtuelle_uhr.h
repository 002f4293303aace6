#pragma once
// A clock whose time moves only when someone sleeps or waits, so fixed pauses and time-outs cost no real time.

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/uhr.h"

namespace pelkon {

class VirtuelleUhr : public Uhr {
 public:
  using Dauer = std::chrono::steady_clock::duration;

  // `datum` is the wall-clock time at virtual time zero.
  explicit VirtuelleUhr(std::chrono::system_clock::time_point datum = standardDatum());

  Zeitpunkt jetzt() override;
  std::chrono::system_clock::time_point datum() override;
  // Advances virtual time at once.
  void schlafe(std::chrono::milliseconds dauer) override;
  // Takes the semaphore if it can; otherwise lets virtual time run (firing due tasks) until it can
  // or the limit is reached.
  bool warte(std::counting_semaphore<>& signal, std::chrono::milliseconds hoechstens) override;

  // Lets time pass without anyone sleeping (a program that keeps the caller waiting); fires due tasks.
  void vorwaerts(Dauer dauer);
  // Runs `aufgabe` on the advancing thread once virtual time has moved on by `nach`.
  void nach(Dauer nach, std::function<void()> aufgabe);

  // Total of all sleeps and of the time spent waiting.
  Dauer geschlafen() const;
  // Virtual time since construction.
  Dauer vergangen() const;

  // 14 March 2025, 09:30 UTC: a fixed date keeps dated texts reproducible.
  static std::chrono::system_clock::time_point standardDatum();

 private:
  struct Aufgabe {
    Dauer faellig;
    std::function<void()> tun;
  };
  // Moves time to `ziel`, running every task due on the way in order of due time.
  void laufeBis(Dauer ziel);

  mutable std::mutex schloss_;
  std::chrono::system_clock::time_point datum_;
  Dauer jetzt_{};
  Dauer geschlafen_{};
  std::vector<Aufgabe> aufgaben_;
};

}  // namespace pelkon
