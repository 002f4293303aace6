#include "screen/liste.h"

#include <charconv>

#include "screen/attr.h"

namespace pelkon {

namespace {

// Read with one request per examined element, in this order.
const std::vector<std::string>& elementListe() {
  static const std::vector<std::string> namen = {"AXRole",     "AXSubrole", "AXTitle",    "AXDescription",
                                                 "AXValue",    "AXPosition", "AXSize",    "AXFocused",
                                                 "AXChildren", "AXPlaceholderValue", "AXEnabled", "AXHelp"};
  return namen;
}
enum Feld { rolleF, subrolleF, titelF, beschreibungF, wertF, positionF, groesseF, fokusF, kinderF, platzhalterF,
            aktivF, hilfeF };

// How the platform describes a number: 16 significant digits ("%.16g"), so a computed 0.1 + 0.2
// reads 0.3; to_chars keeps the decimal point whatever the process locale.
std::string zahlText(double v) {
  char puffer[64];
  auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, v, std::chars_format::general, 16);
  return std::string(puffer, ende);
}

std::string wertAus(const Wert& w) {
  if (auto* s = std::get_if<std::string>(&w)) return *s;
  if (auto* zahl = std::get_if<Zahl>(&w)) return zahlText(zahl->wert);
  if (auto* b = std::get_if<bool>(&w)) return *b ? "1" : "0";
  return {};
}

}  // namespace

Fakten faktenVon(Zugang& z, const Element& el) {
  auto w = mehrere(z, el, elementListe());
  Fakten f;
  f.rolle = rollenwertAusAx(alsText(w[rolleF]));
  f.unterrolle = unterrolleAusAx(alsText(w[subrolleF]));
  for (Feld n : {titelF, beschreibungF, platzhalterF, hilfeF})
    if (f.name = alsText(w[n]); !f.name.empty()) break;
  f.wert = wertAus(w[wertF]);
  const Punkt pos = oder(w[positionF], Punkt{});
  const Groesse groesse = oder(w[groesseF], Groesse{});
  f.rahmen = {pos.x, pos.y, groesse.breite, groesse.hoehe};
  f.fokus = oder(w[fokusF], false);
  if (auto* aktiv = std::get_if<bool>(&w[aktivF])) f.aktiv = *aktiv;
  if (auto* kinder = std::get_if<std::vector<Element>>(&w[kinderF])) f.kinder = std::move(*kinder);
  return f;
}

std::optional<Teil> gelistet(const Element& el, const Fakten& f, bool inZeile, const KindText& kindText,
                             bool& kinderInZeile) {
  const Rolle rolle = f.rolle.rolle;
  const Rollenangaben& art = angaben(rolle);
  if (f.unterrolle == Unterrolle::passwort) return std::nullopt;
  if (art.label.empty()) return std::nullopt;
  if (f.rahmen.breite <= 3 || f.rahmen.hoehe <= 3) return std::nullopt;
  if (f.aktiv == false) return std::nullopt;

  std::string name = f.name;
  if (name.empty() && art.nimmtKindText) name = kindText();
  const bool textartig = art.textartig;
  if (rolle == Rolle::zeile || rolle == Rolle::zelle) kinderInZeile = true;
  if (textartig && f.wert.empty() && name.empty()) return std::nullopt;
  if (rolle == Rolle::bild && name.empty()) return std::nullopt;
  // Its text is already part of its row's name.
  if (inZeile && (textartig || rolle == Rolle::zelle)) return std::nullopt;
  if (name.empty() && f.wert.empty() && !art.ohneNameGelistet) return std::nullopt;

  return Teil{el,     rolle,   textartig ? std::string() : kuerze(name, 80), kuerze(f.wert, textartig ? 220 : 120),
              f.rahmen, f.fokus, textartig ? std::string() : einzeilig(name), {}};
}

std::optional<Teil> wieJetzt(const Element& el, const Fakten& f, const KindText& kindText) {
  const std::string platform = axText(f.rolle);
  if (platform.empty()) return std::nullopt;
  const Rollenangaben& art = angaben(f.rolle.rolle);
  const bool textartig = art.textartig;
  std::string name = textartig ? std::string() : f.name;
  if (name.empty() && !textartig && art.nimmtKindText) name = kindText();
  Teil t;
  t.el = el;
  t.rolle = f.rolle.rolle;
  if (art.label.empty()) t.plattformRolle = platform;
  t.name = kuerze(name, 80);
  t.ganzerName = einzeilig(name);
  t.wert = kuerze(f.wert, textartig ? 220 : 120);
  t.rahmen = f.rahmen;
  t.aktiv = f.fokus;
  return t;
}

}  // namespace pelkon
