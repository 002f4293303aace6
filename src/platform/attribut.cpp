#include "platform/attribut.h"

namespace pelkon {

std::optional<Wert> attr(Zugang& z, const Element& el, const std::string& name) {
  Wert w;
  if (z.lies(el, name, w) != status::ok || std::holds_alternative<std::monostate>(w)) return std::nullopt;
  return w;
}

std::optional<std::string> attrText(Zugang& z, const Element& el, const std::string& name) {
  auto w = attr(z, el, name);
  if (!w) return std::nullopt;
  auto* s = std::get_if<std::string>(&*w);
  if (!s) return std::nullopt;
  return std::move(*s);
}

std::optional<Element> attrElement(Zugang& z, const Element& el, const std::string& name) {
  auto w = attr(z, el, name);
  if (!w) return std::nullopt;
  auto* e = std::get_if<Element>(&*w);
  // A null handle is no element.
  if (!e || !*e) return std::nullopt;
  return std::move(*e);
}

std::optional<std::vector<Element>> attrListe(Zugang& z, const Element& el, const std::string& name) {
  auto w = attr(z, el, name);
  if (!w) return std::nullopt;
  auto* l = std::get_if<std::vector<Element>>(&*w);
  if (!l) return std::nullopt;
  return std::move(*l);
}

Rollenwert attrRolle(Zugang& z, const Element& el) {
  return rollenwertAusAx(attrText(z, el, "AXRole").value_or(""));
}

Unterrolle attrUnterrolle(Zugang& z, const Element& el) {
  return unterrolleAusAx(attrText(z, el, "AXSubrole").value_or(""));
}

std::vector<Wert> mehrere(Zugang& z, const Element& el, const std::vector<std::string>& namen) {
  std::vector<Wert> werte;
  if (z.liesMehrere(el, namen, werte) != status::ok || werte.size() != namen.size())
    return std::vector<Wert>(namen.size());
  for (auto& w : werte)
    if (std::holds_alternative<AXFehler>(w)) w = std::monostate{};
  return werte;
}

}  // namespace pelkon
