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

}  // namespace pelkon
