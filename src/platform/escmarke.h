#pragma once
// Telling Pelkon's own Esc presses from the user's.
//
// Synthetic events carry no mark of their sender here; all that is known about an Esc is whether
// it came through the synthetic-input device. Pelkon counts the Esc presses it posted and has not
// seen yet, so an Esc from another synthetic-input user (a remote-desktop session) still stops a run.

#include <chrono>
#include <deque>
#include <mutex>

namespace pelkon {

class EscMarke {
 public:
  using Zeitpunkt = std::chrono::steady_clock::time_point;
  // A posted Esc that never shows up (no watch running) stops counting after this long.
  static constexpr std::chrono::milliseconds verfall{2000};

  // Pelkon is about to post an Esc press.
  void gesendet(Zeitpunkt jetzt = std::chrono::steady_clock::now());
  // An Esc press was seen; true when it is one of Pelkon's own (then it is counted off).
  bool eigenes(bool synthetisch, Zeitpunkt jetzt = std::chrono::steady_clock::now());
  // Posted presses not yet seen.
  int offen(Zeitpunkt jetzt = std::chrono::steady_clock::now());

 private:
  void vergiss(Zeitpunkt jetzt);

  std::mutex schloss_;
  std::deque<Zeitpunkt> offen_;
};

}  // namespace pelkon
