#pragma once
// A Wayland session whose compositor tells Pelkon nothing: the window in front is the one its toolkit
// marks active on the accessibility bus; where windows stand is unknown.

#include <functional>
#include <string>

#include "platform/fensterverwalter.h"
#include "platform/linux/atspi/zugang.h"

namespace pelkon {

class AtspiFensterverwalter : public Fensterverwalter {
 public:
  explicit AtspiFensterverwalter(std::string fehlt) : fehlt_(std::move(fehlt)) {}
  // The accessibility backend, built after this manager (it asks it where windows stand).
  void setzeZugang(AtspiZugang* zugang) { zugang_ = zugang; }
  std::vector<Fensterinfo> fenster() override { return {}; }
  std::optional<Fensterinfo> vorne() override;
  bool aktiviere(uint64_t, std::chrono::milliseconds) override { return false; }
  std::optional<int32_t> pidBei(Punkt) override { return std::nullopt; }
  std::string fehlt() override { return fehlt_; }

 private:
  AtspiZugang* zugang_ = nullptr;
  std::string fehlt_;
};

}  // namespace pelkon
