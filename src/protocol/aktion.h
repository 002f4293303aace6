#pragma once
// One action from the model.

#include <cstdint>
#include <string>

namespace pelkon {

struct Aktion {
  std::string typ;
  std::string text;
  int64_t id = 0;
  bool enter = false;
  bool operator==(const Aktion&) const = default;
};

}  // namespace pelkon
