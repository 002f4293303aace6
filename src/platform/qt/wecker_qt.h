#pragma once
// Timers on the Qt main loop.

#include <QTimer>
#include <functional>
#include <memory>

#include "platform/fenster.h"

namespace pelkon {

class WeckerQt : public Wecker {
 public:
  WeckerQt(std::chrono::milliseconds dauer, bool wiederholt, std::function<void()> aufgabe);
  ~WeckerQt() override;
  void stopp() override;

 private:
  struct Stand {
    std::function<void()> aufgabe;
    bool aktiv = true;
  };
  std::shared_ptr<Stand> stand_;
  QTimer* uhr_;  // deleted later: the handle may be dropped inside the timer's own callback
};

}  // namespace pelkon
