#include "platform/linux/tasten/tastenfolge.h"

namespace pelkon {

bool Tastenfolge::sichere(int32_t pid) {
  const auto jetzt = std::chrono::steady_clock::now();
  const bool neu = pid != pid_ || jetzt - letzte_ > folge;
  pid_ = pid;
  letzte_ = jetzt;
  if (fv_.hatTastatur(pid)) return true;
  // Mid-sequence the user (or another program) took the keyboard: typing on would land there.
  if (!neu) return false;
  const auto seine = fensterVon(fv_.fenster(), pid);
  if (seine.empty()) return false;
  const bool ok = fv_.aktiviere(seine.front().id, std::chrono::milliseconds(2000));
  weiter();
  return ok;
}

}  // namespace pelkon
