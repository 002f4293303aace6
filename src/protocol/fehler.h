#pragma once
// The program's error type: a complete German message, shown to the user unchanged.

#include <stdexcept>
#include <string>

namespace pelkon {

class Fehler : public std::runtime_error {
 public:
  explicit Fehler(const std::string& text) : std::runtime_error(text) {}
  std::string text() const { return what(); }
};

// What a stopped run says, wherever the stop is noticed: in the model's request, the run, the bar, the terminal.
inline const std::string gestopptText = "Gestoppt.";

}  // namespace pelkon
