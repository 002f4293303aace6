/*
 * Decides when a run loses patience: Stau judges a reply before its actions run, Fehlschlaege
 * counts an action after it.
 */
#include "run/geduld.h"

namespace pelkon {

Urteil Stau::beurteile(std::string_view antwort, bool lesbar) {
  if (!lesbar) {
    if (gestaut_) return {Zug::aufgeben, "Das habe ich nicht hinbekommen."};
    gestaut_ = true;
    return {Zug::auslassen, {}};
  }
  const bool gleich = antwort == vorige_;
  // An unreadable reply leaves this untouched, so A, unreadable, A still counts as a repeat and
  // gives up.
  vorige_ = antwort;
  if (!gleich) {
    gestaut_ = false;
    return {};
  }
  if (gestaut_) return {Zug::aufgeben, "Ich komme hier nicht weiter. Beschreib es etwas genauer."};
  gestaut_ = true;
  return {};
}

bool Fehlschlaege::zaehle(bool ok, bool wiederholt) {
  if (!ok || wiederholt) ++fehler_;
  // With erlaubt_ 1, the second failure returns true.
  return fehler_ > erlaubt_;
}

bool wiederholt(const std::vector<std::string>& verlauf, std::string_view text) {
  const std::string ende = ". " + std::string(text);
  int gleich = 0;
  for (const auto& zeile : verlauf)
    if (zeile.ends_with(ende)) ++gleich;
  return gleich > 2;
}

}  // namespace pelkon
