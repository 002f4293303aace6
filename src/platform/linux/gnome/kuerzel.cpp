/*
 * Registers receivers for the extension's shortcut and Esc signals and tells the extension when to
 * grab those keys; the destructor gives the keys back before it drops the receivers.
 */
#include "platform/linux/gnome/kuerzel.h"

namespace pelkon {

GnomeKuerzel::~GnomeKuerzel() {
  if (gemeldet_) shell_.rufOk("Kuerzel", g_variant_new("(b)", FALSE));
  escWacheAus();
  for (auto n : empfaenger_) shell_.vergiss(n);
}

bool GnomeKuerzel::melde(std::function<void()> an, std::function<void()> aus) {
  if (gemeldet_) return false;
  empfaenger_.push_back(shell_.beiSignal("KuerzelAn", std::move(an)));
  empfaenger_.push_back(shell_.beiSignal("KuerzelAus", std::move(aus)));
  gemeldet_ = shell_.rufOk("Kuerzel", g_variant_new("(b)", TRUE));
  return gemeldet_;
}

// Only registers the receiver; the extension is not asked to take Esc until laufAktiv(true).
bool GnomeKuerzel::escWache(std::function<void()> fremd) {
  empfaenger_.push_back(shell_.beiSignal("Esc", std::move(fremd)));
  wache_ = true;
  return true;
}

void GnomeKuerzel::escWacheAus() {
  if (!wache_) return;
  wache_ = false;
  shell_.rufOk("EscWache", g_variant_new("(b)", FALSE));
}

// Esc belongs to the programs while nothing runs.
void GnomeKuerzel::laufAktiv(bool an) {
  if (wache_) shell_.rufOk("EscWache", g_variant_new("(b)", gboolean(an)));
}

}  // namespace pelkon
