/*
 * Turns the nodes of a snapshot into the listing. gelistet decides on one node and is shared by
 * the walk, through Listenordnung, and by liste afterwards, so both judge by the same rules.
 * wieJetzt builds the same kind of Teil for a single element without filtering.
 */
#include "screen/liste.h"

#include <algorithm>

namespace pelkon {

namespace {

// The part of `a` inside `b`.
Rechteck schnitt(const Rechteck& a, const Rechteck& b) {
  // Spans 0 to 100 and 60 to 160 give x 60 and width 40; without overlap the width is held at 0
  // instead of turning negative.
  const double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  return {x, y, std::max(0.0, std::min(a.x + a.breite, b.x + b.breite) - x),
          std::max(0.0, std::min(a.y + a.hoehe, b.y + b.hoehe) - y)};
}

bool istTerminal(const Knoten& k) { return k.rolle.rolle == Rolle::terminal || k.unterrolle == Unterrolle::terminal; }

}  // namespace

// Cheap exclusions come first, so kindText is not called for password fields, unlabelled roles,
// tiny frames or inactive elements.
std::optional<Teil> gelistet(const Knoten& k, const KindText& kindText, bool& kinderInZeile) {
  const Rolle rolle = k.rolle.rolle;
  const Rollenangaben& art = angaben(rolle);
  if (k.unterrolle == Unterrolle::passwort) return std::nullopt;
  if (art.label.empty()) return std::nullopt;
  if (k.rahmen.breite <= 3 || k.rahmen.hoehe <= 3) return std::nullopt;
  if (k.aktiv == false) return std::nullopt;

  std::string name = k.name;
  if (name.empty() && art.nimmtKindText) name = kindText();
  const bool textartig = art.textartig;
  // Set before the remaining exclusions, so the caller learns of the row even when the row itself
  // is not listed.
  if (rolle == Rolle::zeile || rolle == Rolle::zelle) kinderInZeile = true;
  if (textartig && k.wert.empty() && name.empty()) return std::nullopt;
  if (rolle == Rolle::bild && name.empty()) return std::nullopt;
  // Its text is already part of its row's name.
  if (k.inZeile && (textartig || rolle == Rolle::zelle)) return std::nullopt;
  if (name.empty() && k.wert.empty() && !art.ohneNameGelistet) return std::nullopt;

  return Teil{k.el,     rolle,   textartig ? std::string() : kuerze(name, 80), kuerze(k.wert, textartig ? 220 : 120),
              k.rahmen, k.fokus, textartig ? std::string() : einzeilig(name), {}};
}

// Name and value must be shortened with the same limits as in gelistet, because gleich compares a
// Teil from here with an earlier one.
std::optional<Teil> wieJetzt(const Knoten& k, const KindText& kindText) {
  const std::string platform = axText(k.rolle);
  if (platform.empty()) return std::nullopt;
  const Rollenangaben& art = angaben(k.rolle.rolle);
  const bool textartig = art.textartig;
  std::string name = textartig ? std::string() : k.name;
  if (name.empty() && !textartig && art.nimmtKindText) name = kindText();
  Teil t;
  t.el = k.el;
  t.rolle = k.rolle.rolle;
  // Filled only for roles without a label, as gelistet leaves it empty for labelled ones;
  // otherwise gleich would report a change.
  if (art.label.empty()) t.plattformRolle = platform;
  t.name = kuerze(name, 80);
  t.ganzerName = einzeilig(name);
  t.wert = kuerze(k.wert, textartig ? 220 : 120);
  t.rahmen = k.rahmen;
  t.aktiv = k.fokus;
  return t;
}

Liste liste(const Schnappschuss& s) {
  Liste l;
  std::optional<Rechteck> ausschnitt;  // the walked window's area; none: unbounded
  for (const Knoten& k : s.knoten) {
    // Level 0 starts a new window, and its frame bounds the scrolling parts of the nodes after it.
    // A frame without area sets no bound.
    if (k.ebene == 0)
      ausschnitt = k.rahmen.breite > 0 && k.rahmen.hoehe > 0 ? std::optional(k.rahmen) : std::nullopt;
    // What a terminal shows never reaches the model; keys check it for the focus.
    if (istTerminal(k)) {
      l.terminale.push_back(k.el);
      continue;
    }
    if (angaben(k.rolle.rolle).rollt && k.rahmen.breite > 3 && k.rahmen.hoehe > 3)
      l.rollbar.push_back(ausschnitt ? schnitt(k.rahmen, *ausschnitt) : k.rahmen);
    // Required by gelistet but not read here; row membership already comes with the node as
    // inZeile.
    bool zeile = false;
    if (auto t = gelistet(k, [&] { return k.kindText.value_or(""); }, zeile)) l.teile.push_back(std::move(*t));
  }
  for (const auto& b : s.menue) l.menue.push_back(Befehl{b.el, b.pfad});
  return l;
}

bool Listenordnung::listet(const Knoten& k, const std::function<std::string()>& kindText, bool& kinderInZeile) {
  return gelistet(k, kindText, kinderInZeile).has_value();
}

std::string Listenordnung::menuetitel(const std::string& roh) { return einzeilig(roh); }

}  // namespace pelkon
