#pragma once
// Keys a compositor takes one code at a time: a press goes down modifiers first and stays held until its
// release, which lets go in reverse order. Nothing may stay pressed: a failed press lets go of what went
// down, and letting go of everything releases every held key.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace pelkon {

class GehalteneTasten {
 public:
  // Sends one code down or up; false when it did not go out.
  using Sender = std::function<bool(uint32_t code, bool runter)>;

  explicit GehalteneTasten(Sender sende) : sende_(std::move(sende)) {}

  // Presses the codes in order; after a failure what went down is let go again. The codes down, or none.
  std::optional<std::vector<uint32_t>> druecke(const std::vector<uint32_t>& codes);
  // Lets go of the codes, last first; whether every release went out.
  bool loese(const std::vector<uint32_t>& codes);

  // Presses the codes for the key (pid, virtual code) and holds them until `lass`.
  bool halte(int32_t pid, uint16_t taste, const std::vector<uint32_t>& codes);
  // Lets go of what the key holds; none when it holds nothing, else whether every release went out.
  std::optional<bool> lass(int32_t pid, uint16_t taste);
  // Lets go of every held key.
  void lassAlle();

 private:
  Sender sende_;
  std::map<std::pair<int32_t, uint16_t>, std::vector<uint32_t>> gehalten_;
};

}  // namespace pelkon
