#pragma once
// The catalogue of installed programs (read once per source) and name lookup.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/katalogquelle.h"

namespace pelkon {

class Katalog {
 public:
  explicit Katalog(Katalogquelle& quelle) : quelle_(quelle) {}

  // The entries in scan order; the first call reads the source.
  const std::vector<Eintrag>& programme() const;
  // Location of the best-matching program, or none.
  std::optional<std::string> finde(std::string_view name) const;
  // The entry at a location, or nullptr.
  const Eintrag* eintrag(std::string_view url) const;
  // The program list of the step message, built once.
  const std::string& liste() const;

 private:
  Katalogquelle& quelle_;
  mutable std::once_flag gelesen_, gelistet_;
  mutable std::vector<Eintrag> programme_;
  mutable std::string liste_;
};

}  // namespace pelkon
