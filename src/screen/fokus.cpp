/*
 * Finds the focused element of a program and classifies it by its own subrole and by the roles of
 * its ancestors.
 */
#include "screen/fokus.h"

#include "platform/attribut.h"

namespace pelkon {

namespace {

// Deeper than any toolkit nests a widget; a parent loop ends here too.
constexpr int hoechstensEbenen = 64;

}  // namespace

bool imTerminal(Zugang& z, const Element& el) {
  Element jetzt = el;
  for (int i = 0; jetzt && i < hoechstensEbenen; ++i) {
    const Rolle rolle = attrRolle(z, jetzt).rolle;
    if (rolle == Rolle::terminal) return true;
    // The application is the top of the tree, so no terminal can follow.
    if (rolle == Rolle::anwendung) return false;
    // A parent that cannot be read becomes none and ends the walk with false.
    jetzt = attrElement(z, jetzt, Attribut::eltern).value_or(nullptr);
  }
  return false;
}

bool istPasswortfeld(Zugang& z, const Element& el) {
  return el && attrUnterrolle(z, el) == Unterrolle::passwort;
}

Fokus fokusVon(Zugang& z, int32_t pid, const std::vector<Element>& terminale) {
  Fokus f;
  f.el = attrElement(z, z.anwendung(pid), Attribut::fokusElement).value_or(nullptr);
  f.passwort = istPasswortfeld(z, f.el);
  f.terminal = f.el && imTerminal(z, f.el);
  // Asked only while no terminal is found; an unreadable focus state does not count as focused.
  for (const auto& t : terminale)
    if (!f.terminal && t) f.terminal = attr(z, t, Attribut::fokussiert) == Wert{true};
  return f;
}

}  // namespace pelkon
