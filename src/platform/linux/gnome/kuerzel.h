#pragma once
// Alt+Shift+Space and the Esc watch on GNOME Shell: the extension takes the combination for Pelkon and
// reports its press and release; while a run goes it takes Esc from every window but Pelkon's own.

#include <vector>

#include "platform/kuerzel.h"
#include "platform/linux/gnome/shell.h"

namespace pelkon {

class GnomeKuerzel : public Kuerzel {
 public:
  explicit GnomeKuerzel(GnomeShell& shell) : shell_(shell) {}
  ~GnomeKuerzel() override;
  bool melde(std::function<void()> an, std::function<void()> aus) override;
  bool escWache(std::function<void()> fremd) override;
  void escWacheAus() override;
  void laufAktiv(bool an) override;

 private:
  GnomeShell& shell_;
  std::vector<uint64_t> empfaenger_;
  bool gemeldet_ = false;
  bool wache_ = false;
};

}  // namespace pelkon
