#pragma once
// Synthetic keyboard and mouse input.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/zugang.h"

namespace pelkon {

// Modifier flags of a key event.
namespace flagge {
inline constexpr uint64_t cmd = 0x100000;
inline constexpr uint64_t shift = 0x20000;
inline constexpr uint64_t alt = 0x80000;
inline constexpr uint64_t ctrl = 0x40000;
}  // namespace flagge

class Ereignisse {
 public:
  virtual ~Ereignisse() = default;

  // Posts one key event with a virtual key code (36 = Return, 49 = Space …) and modifier
  // flags to a process, stamped with `marke`. False when the platform refused to post it
  // (for example because the process's window no longer has the keyboard); the caller stops then.
  virtual bool taste(int32_t pid, uint16_t code, bool runter, uint64_t flags, int64_t marke) = 0;
  // Posts one key event carrying the text of one user-perceived character (virtual key code 0).
  virtual bool zeichen(int32_t pid, const std::string& zeichen, bool runter, int64_t marke) = 0;
  // Whether a keyboard layout is known at all.
  virtual bool hatLayout() = 0;
  // What the key with this virtual key code produces on the current layout without modifiers;
  // none for an error or a dead key.
  virtual std::optional<std::string> tastenText(uint16_t code) = 0;

  // Releases every key still held down and gives back what was borrowed for typing; every later key
  // event is refused. For an exit that cannot wait for the run (Ctrl-C). Safe from any thread.
  virtual void lassLos() {}

  // Left mouse button down or up at a screen point.
  virtual void maus(Punkt p, bool runter) = 0;
  virtual std::optional<Punkt> zeiger() = 0;
  virtual void bewegeZeiger(Punkt p) = 0;
  // Turns the mouse wheel at a screen point by this many notches (negative: up, towards the start);
  // the pointer stays there. False when the platform refused.
  virtual bool rad(Punkt p, int schritte) = 0;
};

}  // namespace pelkon
