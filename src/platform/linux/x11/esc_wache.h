#pragma once
// The global Esc watch: XInput2 raw key events on the root window see every Esc, whichever
// program has the keyboard.

#include <functional>
#include <stop_token>
#include <thread>

#include "platform/escmarke.h"
#include "platform/linux/x11/fenster.h"

namespace pelkon {

class EscWache {
 public:
  // `fremd` runs on the watch's own thread for every Esc press that is not one Pelkon posted and that goes to
  // another program: one pressed while a window of this process has the keyboard is that window's own.
  EscWache(EscMarke& marke, std::function<void()> fremd);
  ~EscWache();
  EscWache(const EscWache&) = delete;
  EscWache& operator=(const EscWache&) = delete;

  // False without a display or without XInput2.
  bool laeuft() const { return faden_.joinable(); }

 private:
  void lauf(std::stop_token halt);

  EscMarke& marke_;
  std::function<void()> fremd_;
  x11::Verbindung d_;
  int xi_ = 0;
  int xtest_ = -1;
  unsigned int esc_ = 0;
  std::jthread faden_;
};

}  // namespace pelkon
