/*
 * Picks the back end for a run: a script, when one is set, wins over both real ones.
 */
#include "model/denker.h"

#include "model/claude.h"
#include "model/lokal.h"
#include "model/skript.h"

namespace pelkon {

std::shared_ptr<Denker> baueDenker(Denkart art, const Anschluss& anschluss) {
  if (anschluss.skript) return std::make_shared<SkriptDenker>(art, anschluss.skript, anschluss.skriptSchluss);
  if (art == Denkart::claude) return std::make_shared<ClaudeDenker>(anschluss);
  return std::make_shared<LokalerDenker>(anschluss);
}

Denkerwahl denkerwahl(bool claude, const Anschluss& anschluss) {
  if (claude) return {baueDenker(Denkart::claude, anschluss), {}};
  // The lambda keeps its own copy of anschluss, since it may be called after the caller's object
  // is gone.
  return {baueDenker(Denkart::lokal, anschluss), [anschluss] { return baueDenker(Denkart::claude, anschluss); }};
}

}  // namespace pelkon
