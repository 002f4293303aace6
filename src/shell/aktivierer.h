#pragma once
// Gives a program the keyboard on a thread of its own: activating waits for the window manager (on X11 up
// to seconds), and the bar's main thread must not wait with it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/arbeitsplatz.h"

namespace pelkon {

class Aktivierer {
 public:
  explicit Aktivierer(Arbeitsplatz& arbeitsplatz);
  // Waits for an activation in progress; those still queued are dropped with their follow-ups.
  ~Aktivierer();
  Aktivierer(const Aktivierer&) = delete;
  Aktivierer& operator=(const Aktivierer&) = delete;

  // Any thread. Activates `programm` unless a newer request (or `vergiss`) came first; `danach` runs on the
  // worker once that is decided and done, activated or not.
  void aktiviere(Programm programm, std::function<void()> danach = {});
  // Any thread. Requests not yet begun activate nothing (someone else takes the keyboard now); their
  // follow-ups still run.
  void vergiss() { ++nummer_; }

 private:
  struct Auftrag {
    Programm programm;
    uint64_t nummer;
    std::function<void()> danach;
  };
  void arbeite(std::stop_token halt);

  Arbeitsplatz& arbeitsplatz_;
  std::atomic<uint64_t> nummer_ = 0;
  std::mutex schloss_;
  std::condition_variable_any wecker_;
  std::deque<Auftrag> auftraege_;
  std::jthread faden_;
};

}  // namespace pelkon
