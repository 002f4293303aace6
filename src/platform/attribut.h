#pragma once
// Typed reads of accessibility attributes, for whatever reads by attribute. Failures read as none.

#include <optional>
#include <string>
#include <vector>

#include "platform/rolle.h"
#include "platform/zugang.h"

namespace pelkon {

std::optional<Wert> attr(Zugang& z, const Element& el, Attribut a);
std::optional<std::string> attrText(Zugang& z, const Element& el, Attribut a);
std::optional<Element> attrElement(Zugang& z, const Element& el, Attribut a);
std::optional<std::vector<Element>> attrListe(Zugang& z, const Element& el, Attribut a);
// One request for many attributes; always as long as `attribute`, none (monostate) for missing entries.
std::vector<Wert> mehrere(Zugang& z, const Element& el, const std::vector<Attribut>& attribute);
// A value's text; "" for a value of another kind.
inline std::string alsText(const Wert& w) {
  auto* s = std::get_if<std::string>(&w);
  return s ? *s : std::string();
}
// A value of kind T, else `vorgabe`.
template <typename T>
T oder(const Wert& w, T vorgabe) {
  auto* v = std::get_if<T>(&w);
  return v ? *v : vorgabe;
}

// The element's role and subrole; andere (with no platform name) and keine when they cannot be read.
Rollenwert attrRolle(Zugang& z, const Element& el);
Unterrolle attrUnterrolle(Zugang& z, const Element& el);

}  // namespace pelkon
