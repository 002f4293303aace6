#pragma once
// A thinker that answers from a script, for runs on the simulated desktop and the bar's tests.

#include <functional>
#include <string>

#include "model/denker.h"

namespace pelkon {

class SkriptDenker : public Denker {
 public:
  using Skript = std::function<std::string(bool claude, const std::string& prompt)>;
  SkriptDenker(Denkart art, Skript skript, std::function<void()> beiSchluss = {})
      : art_(art), skript_(std::move(skript)), beiSchluss_(std::move(beiSchluss)) {}

  Denkart art() const override { return art_; }
  std::string frage(const std::string& prompt) override { return skript_(art_ == Denkart::claude, prompt); }
  void schluss() override {
    if (beiSchluss_) beiSchluss_();
  }
  void stopp() override { schluss(); }

 private:
  const Denkart art_;
  const Skript skript_;
  const std::function<void()> beiSchluss_;
};

}  // namespace pelkon
