#pragma once
// Where keys go to the window with the keyboard rather than to a process (Wayland compositors): a new
// sequence of keys for a process first makes its window the active one; a focus that moved away in the
// middle of a sequence refuses the keys, which would otherwise land in another program.

#include <chrono>
#include <cstdint>

#include "platform/fensterverwalter.h"

namespace pelkon {

class Tastenfolge {
 public:
  // Keys closer together than this belong to one sequence.
  static constexpr std::chrono::milliseconds folge{2000};

  explicit Tastenfolge(Fensterverwalter& fv) : fv_(fv) {}
  // Whether keys for `pid` may go out now (activating its window at the start of a sequence).
  bool sichere(int32_t pid);
  // A key went out (a release too): the sequence goes on.
  void weiter() { letzte_ = std::chrono::steady_clock::now(); }

 private:
  Fensterverwalter& fv_;
  int32_t pid_ = 0;
  std::chrono::steady_clock::time_point letzte_{};
};

}  // namespace pelkon
