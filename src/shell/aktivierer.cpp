/*
 * A queue feeds one worker thread, which activates programs in request order and then runs each
 * follow-up. The shared counter makes a request stale once a newer number is given out.
 */
#include "shell/aktivierer.h"

namespace pelkon {

Aktivierer::Aktivierer(Arbeitsplatz& arbeitsplatz)
    : arbeitsplatz_(arbeitsplatz), faden_([this](std::stop_token halt) { arbeite(halt); }) {}

Aktivierer::~Aktivierer() {
  faden_.request_stop();
  faden_.join();
}

void Aktivierer::aktiviere(Programm programm, std::function<void()> danach) {
  {
    std::lock_guard l(schloss_);
    auftraege_.push_back({std::move(programm), ++nummer_, std::move(danach)});
  }
  wecker_.notify_one();
}

void Aktivierer::arbeite(std::stop_token halt) {
  for (;;) {
    Auftrag a;
    {
      std::unique_lock l(schloss_);
      if (!wecker_.wait(l, halt, [&] { return !auftraege_.empty(); })) return;
      a = std::move(auftraege_.front());
      auftraege_.pop_front();
    }
    // With requests 1 and 2 waiting the counter is 2, so request 1 activates nothing.
    if (a.nummer == nummer_) arbeitsplatz_.aktiviere(a.programm);
    if (a.danach) a.danach();
  }
}

}  // namespace pelkon
