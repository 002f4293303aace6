/*
 * Keeps a time that stands still until a caller moves it. Sleeping, waiting and advancing all end
 * in laufeBis, which runs the tasks queued by nach in order of their due time, on the calling
 * thread. The lock guards the time, the queue and the sleep total, and is released while a task
 * runs.
 */
#include "platform/sim/virtuelle_uhr.h"

#include <algorithm>

namespace pelkon {

namespace {
// Virtual time zero lies well after the clock's epoch so that subtracting bounds never underflows.
const Uhr::Zeitpunkt basis = Uhr::Zeitpunkt{} + std::chrono::hours(1000);
}  // namespace

VirtuelleUhr::VirtuelleUhr(std::chrono::system_clock::time_point datum) : datum_(datum) {}

std::chrono::system_clock::time_point VirtuelleUhr::standardDatum() {
  using namespace std::chrono;
  return sys_days{year{2025} / March / 14} + hours(9) + minutes(30);
}

Uhr::Zeitpunkt VirtuelleUhr::jetzt() {
  std::lock_guard l(schloss_);
  return basis + jetzt_;
}

std::chrono::system_clock::time_point VirtuelleUhr::datum() {
  std::lock_guard l(schloss_);
  return datum_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(jetzt_);
}

void VirtuelleUhr::schlafe(std::chrono::milliseconds dauer) {
  if (dauer.count() <= 0) return;
  {
    std::lock_guard l(schloss_);
    // Counted here and in warte but not in vorwaerts, so geschlafen can be less than vergangen.
    geschlafen_ += dauer;
  }
  vorwaerts(dauer);
}

bool VirtuelleUhr::warte(std::counting_semaphore<>& signal, std::chrono::milliseconds hoechstens) {
  if (signal.try_acquire()) return true;
  Dauer ziel;
  {
    std::lock_guard l(schloss_);
    ziel = jetzt_ + hoechstens;
  }
  // Step from one due task to the next: a task may be what releases the semaphore.
  while (true) {
    Dauer bis;
    {
      std::lock_guard l(schloss_);
      if (jetzt_ >= ziel) break;
      bis = ziel;
      // The max keeps an overdue task from setting a goal in the past. At time 100 with ziel 500
      // and tasks due at 40 and 300, the first step goes to 100 and runs the overdue one, the next
      // goes to 300.
      for (const auto& a : aufgaben_) bis = std::min(bis, std::max(a.faellig, jetzt_));
      // Added step by step, so a wait that ends early counts just the time it took.
      geschlafen_ += bis - jetzt_;
    }
    laufeBis(bis);
    if (signal.try_acquire()) return true;
  }
  return signal.try_acquire();
}

void VirtuelleUhr::vorwaerts(Dauer dauer) {
  Dauer ziel;
  {
    std::lock_guard l(schloss_);
    ziel = jetzt_ + dauer;
  }
  laufeBis(ziel);
}

void VirtuelleUhr::laufeBis(Dauer ziel) {
  // The earliest task is looked up afresh in each round, because the one before may have queued
  // more. Among equal due times min_element takes the first, so they run in the order they were
  // queued.
  while (true) {
    std::function<void()> tun;
    {
      std::lock_guard l(schloss_);
      auto erste = std::min_element(aufgaben_.begin(), aufgaben_.end(),
                                    [](const Aufgabe& a, const Aufgabe& b) { return a.faellig < b.faellig; });
      if (erste == aufgaben_.end() || erste->faellig > ziel) {
        // A task may itself have moved the clock past ziel; the max keeps time from running
        // backwards.
        jetzt_ = std::max(jetzt_, ziel);
        return;
      }
      jetzt_ = std::max(jetzt_, erste->faellig);
      tun = std::move(erste->tun);
      aufgaben_.erase(erste);
    }
    // Outside the lock: the task may read the clock or schedule further tasks.
    if (tun) tun();
  }
}

// Only queues the task: even with a delay of 0 it waits for the next call that moves the clock.
void VirtuelleUhr::nach(Dauer nach, std::function<void()> aufgabe) {
  std::lock_guard l(schloss_);
  aufgaben_.push_back({jetzt_ + nach, std::move(aufgabe)});
}

VirtuelleUhr::Dauer VirtuelleUhr::geschlafen() const {
  std::lock_guard l(schloss_);
  return geschlafen_;
}

VirtuelleUhr::Dauer VirtuelleUhr::vergangen() const {
  std::lock_guard l(schloss_);
  return jetzt_;
}

}  // namespace pelkon
