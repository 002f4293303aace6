/*
 * Reads attributes through a Zugang and turns a failed call, a missing value or a value of the
 * wrong kind into nullopt. The typed readers go through attr and then pick their variant
 * alternative; mehrere makes one request instead and reports gaps as monostate.
 */
#include "platform/attribut.h"

namespace pelkon {

std::optional<Wert> attr(Zugang& z, const Element& el, Attribut a) {
  Wert w;
  if (z.lies(el, a, w) != status::ok || std::holds_alternative<std::monostate>(w)) return std::nullopt;
  return w;
}

std::optional<std::string> attrText(Zugang& z, const Element& el, Attribut a) {
  auto w = attr(z, el, a);
  if (!w) return std::nullopt;
  auto* s = std::get_if<std::string>(&*w);
  if (!s) return std::nullopt;
  return std::move(*s);
}

std::optional<Element> attrElement(Zugang& z, const Element& el, Attribut a) {
  auto w = attr(z, el, a);
  if (!w) return std::nullopt;
  auto* e = std::get_if<Element>(&*w);
  // A null handle is no element.
  if (!e || !*e) return std::nullopt;
  return std::move(*e);
}

// An element with an empty list yields an engaged, empty vector; nullopt means no list was read.
std::optional<std::vector<Element>> attrListe(Zugang& z, const Element& el, Attribut a) {
  auto w = attr(z, el, a);
  if (!w) return std::nullopt;
  auto* l = std::get_if<std::vector<Element>>(&*w);
  if (!l) return std::nullopt;
  return std::move(*l);
}

Rollenwert attrRolle(Zugang& z, const Element& el) {
  return rollenwertAusAx(attrText(z, el, Attribut::rolle).value_or(""));
}

Unterrolle attrUnterrolle(Zugang& z, const Element& el) {
  return unterrolleAusAx(attrText(z, el, Attribut::unterrolle).value_or(""));
}

std::vector<Wert> mehrere(Zugang& z, const Element& el, const std::vector<Attribut>& attribute) {
  std::vector<Wert> werte;
  // Entries are matched to attributes by position, so a reply of another length is dropped whole:
  // two values for three attributes give three empty ones.
  if (z.liesMehrere(el, attribute, werte) != status::ok || werte.size() != attribute.size())
    return std::vector<Wert>(attribute.size());
  for (auto& w : werte)
    if (std::holds_alternative<AXFehler>(w)) w = std::monostate{};
  return werte;
}

}  // namespace pelkon
