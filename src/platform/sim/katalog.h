#pragma once
// A catalogue source fed with fixture entries.

#include <atomic>
#include <vector>

#include "platform/katalogquelle.h"

namespace pelkon {

class SimKatalog : public Katalogquelle {
 public:
  SimKatalog() = default;
  explicit SimKatalog(std::vector<Eintrag> eintraege) : eintraege_(std::move(eintraege)) {}

  std::vector<Eintrag> lesen() override {
    ++gelesen_;
    return eintraege_;
  }
  // Sets the entries before the first read.
  void setze(std::vector<Eintrag> eintraege) { eintraege_ = std::move(eintraege); }
  // How often the source was read.
  int gelesen() const { return gelesen_; }

 private:
  std::vector<Eintrag> eintraege_;
  std::atomic<int> gelesen_{0};
};

}  // namespace pelkon
