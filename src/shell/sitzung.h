#pragma once
// What a session of Pelkon sets up first, the bar's as well as one goal's on the command line: however it
// ends (a signal, the desktop gone, an error nothing caught, a library that exits), every run stops, held
// keys are let go and no child outlives the program.

#include <signal.h>

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

#include "platform/kuerzel.h"

namespace pelkon {

class Sitzung {
 public:
  struct Enden {
    // Ctrl-C, a closed terminal, the session's end, a kill: says what it must; the program then ends with
    // `signalCode`.
    std::function<void()> beiSignal;
    int signalCode = 0;
    // The desktop's connection broke: says so; the program then ends with exit status 1.
    std::function<void()> beiDesktopWeg;
  };

  // Made before any other thread exists, so only the session's own thread receives the signals, whatever
  // the others are blocked in (the desktop's buses, a question on the terminal, the run).
  explicit Sitzung(Enden enden);
  // Takes back what it set up; its thread is gone when it returns.
  ~Sitzung();
  Sitzung(const Sitzung&) = delete;
  Sitzung& operator=(const Sitzung&) = delete;

 private:
  sigset_t signale_{};
  sigset_t vorher_{};
  std::terminate_handler vorherEnde_ = nullptr;
  std::atomic<bool> vorbei_{false};
  std::thread faden_;
};

// Esc pressed in another program, for as long as this lives.
class Escwache {
 public:
  Escwache(Kuerzel& kuerzel, std::function<void()> fremd) : kuerzel_(kuerzel) { kuerzel_.escWache(std::move(fremd)); }
  ~Escwache() { kuerzel_.escWacheAus(); }
  Escwache(const Escwache&) = delete;
  Escwache& operator=(const Escwache&) = delete;

 private:
  Kuerzel& kuerzel_;
};

}  // namespace pelkon
