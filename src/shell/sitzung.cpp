#include "shell/sitzung.h"

#include <pthread.h>

#include <chrono>
#include <cstdlib>
#include <mutex>

#include "platform/abbruch.h"
#include "platform/prozess/prozess.h"
#include "shell/laufsteuerung.h"

namespace pelkon {

Sitzung::Sitzung(Enden enden) {
  sigemptyset(&signale_);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&signale_, s);
  pthread_sigmask(SIG_BLOCK, &signale_, &vorher_);
  faden_ = std::thread([this, sag = std::move(enden.beiSignal), code = enden.signalCode] {
    int nummer = 0;
    while (sigwait(&signale_, &nummer) != 0) {
    }
    if (vorbei_) return;
    if (sag) sag();
    Laufsteuerung::notausFuerAlle();
    std::_Exit(code);
  });

  abbruch::beiDesktopWeg([sag = std::move(enden.beiDesktopWeg)] {
    if (sag) sag();
    Laufsteuerung::notausFuerAlle();
  });
  vorherEnde_ = std::set_terminate([] {
    Laufsteuerung::notausFuerAlle();
    std::abort();
  });
  // A library that calls exit() runs none of the destructors; this still takes the children along.
  static std::once_flag einmal;
  std::call_once(einmal, [] { std::atexit([] { Kind::beendeAlle(std::chrono::milliseconds(300)); }); });
}

Sitzung::~Sitzung() {
  // The session's thread waits only for the signals: one of them, aimed at it alone, lets it go.
  vorbei_ = true;
  pthread_kill(faden_.native_handle(), SIGTERM);
  faden_.join();
  std::set_terminate(vorherEnde_);
  abbruch::beiDesktopWeg({});
  pthread_sigmask(SIG_SETMASK, &vorher_, nullptr);
}

}  // namespace pelkon
