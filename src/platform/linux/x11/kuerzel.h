#pragma once
// Alt+Shift+Space for the whole desktop: a passive grab of the key on the root window, in every
// variant of the lock keys, on a connection and thread of its own. The global Esc watch beside it.

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

#include "platform/escmarke.h"
#include "platform/kuerzel.h"
#include "platform/linux/x11/esc_wache.h"
#include "platform/linux/x11/fenster.h"

namespace pelkon {

class KuerzelX11 : public Kuerzel {
 public:
  // `wiederholungErkennen` false leaves the server's own telling of repeats off, as a server without it
  // behaves (for tests).
  explicit KuerzelX11(EscMarke& marke, bool wiederholungErkennen = true)
      : marke_(marke), wiederholungErkennen_(wiederholungErkennen) {}
  ~KuerzelX11() override;

  bool global() override;
  // `an` and `aus` run on the grab's own thread.
  bool melde(std::function<void()> an, std::function<void()> aus) override;
  bool escWache(std::function<void()> fremd) override;
  void escWacheAus() override { esc_.reset(); }

 private:
  void lauf(std::stop_token halt);

  EscMarke& marke_;
  bool wiederholungErkennen_;
  x11::Verbindung d_;
  unsigned int taste_ = 0;
  std::function<void()> an_, aus_;
  std::unique_ptr<EscWache> esc_;
  std::jthread faden_;
};

}  // namespace pelkon
