#include "model/zeilen.h"

namespace pelkon {

std::optional<std::string> Zeilenpuffer::naechste() {
  const auto ende = daten_.find('\n', geprueft_ > anfang_ ? geprueft_ : anfang_);
  if (ende == std::string::npos) {
    geprueft_ = daten_.size();
    // Taken lines are dropped in one go once they outweigh the rest, so each byte moves at most twice.
    if (anfang_ > 0 && anfang_ >= daten_.size() - anfang_) {
      daten_.erase(0, anfang_);
      geprueft_ -= anfang_;
      anfang_ = 0;
    }
    return std::nullopt;
  }
  std::string zeile = daten_.substr(anfang_, ende - anfang_);
  anfang_ = ende + 1;
  geprueft_ = anfang_;
  return zeile;
}

void Zeilenpuffer::leere() {
  daten_.clear();
  anfang_ = geprueft_ = 0;
}

}  // namespace pelkon
