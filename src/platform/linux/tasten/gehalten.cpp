/*
 * Sends key codes through sende_ and keeps in gehalten_ which codes each (pid, key) pair has down,
 * so that lass and lassAlle release what halte pressed.
 */
#include "platform/linux/tasten/gehalten.h"

namespace pelkon {

std::optional<std::vector<uint32_t>> GehalteneTasten::druecke(const std::vector<uint32_t>& codes) {
  std::vector<uint32_t> unten;
  for (auto c : codes) {
    if (!sende_(c, true)) {
      loese(unten);
      return std::nullopt;
    }
    unten.push_back(c);
  }
  return unten;
}

bool GehalteneTasten::loese(const std::vector<uint32_t>& codes) {
  bool ok = true;
  // The send stands before `&& ok`, so one failed release does not skip the others.
  for (auto c = codes.rbegin(); c != codes.rend(); ++c) ok = sende_(*c, false) && ok;
  return ok;
}

bool GehalteneTasten::halte(int32_t pid, uint16_t taste, const std::vector<uint32_t>& codes) {
  auto unten = druecke(codes);
  if (!unten) return false;
  gehalten_[{pid, taste}] = std::move(*unten);
  return true;
}

std::optional<bool> GehalteneTasten::lass(int32_t pid, uint16_t taste) {
  auto it = gehalten_.find({pid, taste});
  if (it == gehalten_.end()) return std::nullopt;
  const bool ok = loese(it->second);
  // The entry goes even if a release failed; a second lass then returns none.
  gehalten_.erase(it);
  return ok;
}

void GehalteneTasten::lassAlle() {
  for (auto& [taste, codes] : gehalten_) loese(codes);
  gehalten_.clear();
}

}  // namespace pelkon
