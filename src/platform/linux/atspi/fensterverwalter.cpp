/*
 * Builds the front window's record from the active window the accessibility backend reports.
 */
#include "platform/linux/atspi/fensterverwalter.h"

namespace pelkon {

std::optional<Fensterinfo> AtspiFensterverwalter::vorne() {
  // Null until setzeZugang has run.
  if (!zugang_) return std::nullopt;
  const auto a = zugang_->aktivesFenster();
  if (!a) return std::nullopt;
  Fensterinfo f;
  f.pid = a->pid;
  f.titel = a->name;
  f.aktiv = true;
  f.wayland = true;
  return f;
}

}  // namespace pelkon
