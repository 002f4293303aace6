#include "platform/abbruch.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace pelkon::abbruch {

namespace {

std::mutex schloss;
std::function<void()>& ende() {
  static std::function<void()> f;
  return f;
}
std::atomic<bool> gemeldet{false};

std::function<void()> gesetzt() {
  std::lock_guard l(schloss);
  return ende();
}

}  // namespace

void beiDesktopWeg(std::function<void()> f) {
  std::lock_guard l(schloss);
  ende() = std::move(f);
}

void desktopWegHier() {
  const auto f = gesetzt();
  if (!f) return;
  // Another thread is ending the program already: this one waits for the end rather than run into it.
  if (gemeldet.exchange(true))
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  f();
  std::_Exit(1);
}

void desktopWeg() {
  if (gesetzt()) std::thread(desktopWegHier).detach();
}

}  // namespace pelkon::abbruch
