#pragma once
// Clock and sleep; tests make them virtual so the fixed pauses cost no time.

#include <chrono>
#include <semaphore>

namespace pelkon {

class Uhr {
 public:
  using Zeitpunkt = std::chrono::steady_clock::time_point;
  virtual ~Uhr() = default;

  virtual Zeitpunkt jetzt() = 0;
  // Wall-clock time for dates shown to the model.
  virtual std::chrono::system_clock::time_point datum() = 0;
  virtual void schlafe(std::chrono::milliseconds dauer) = 0;
  // Waits until the semaphore can be taken or the time is up; true when taken.
  virtual bool warte(std::counting_semaphore<>& signal, std::chrono::milliseconds hoechstens) = 0;
};

// The real clock.
class EchteUhr : public Uhr {
 public:
  Zeitpunkt jetzt() override { return std::chrono::steady_clock::now(); }
  std::chrono::system_clock::time_point datum() override { return std::chrono::system_clock::now(); }
  void schlafe(std::chrono::milliseconds dauer) override;
  bool warte(std::counting_semaphore<>& signal, std::chrono::milliseconds hoechstens) override {
    return signal.try_acquire_for(hoechstens);
  }
};

}  // namespace pelkon
