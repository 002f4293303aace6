#include <algorithm>

#include "input/tastatur.h"
#include "rules/text.h"
#include "run/element.h"
#include "run/lauf.h"

namespace pelkon {

namespace {

using namespace std::chrono_literals;

// Notches of the wheel for one scroll: about a page of a list or a document.
constexpr int radSchritte = 5;

bool mitteIn(const Rechteck& r, const Rechteck& f) {
  const double x = r.x + r.breite / 2, y = r.y + r.hoehe / 2;
  return x >= f.x && x < f.x + f.breite && y >= f.y && y < f.y + f.hoehe;
}

// The scrolling part of the window under the named element, else the one holding most of what is listed
// (the larger on a tie); none when nothing scrolls. A list that scrolls its rows without a scroll area
// around it (a file manager's) counts where its rows are.
std::optional<Rechteck> rollflaeche(const Bild& bild, const Teil* teil) {
  std::vector<Rechteck> flaechen = bild.rollbar;
  std::optional<Rechteck> zeilen;
  for (const auto& t : bild.teile) {
    if (t.rolle != Rolle::zeile || std::any_of(bild.rollbar.begin(), bild.rollbar.end(),
                                          [&](const Rechteck& f) { return mitteIn(t.rahmen, f); }))
      continue;
    if (!zeilen) {
      zeilen = t.rahmen;
      continue;
    }
    const double x = std::min(zeilen->x, t.rahmen.x), y = std::min(zeilen->y, t.rahmen.y);
    zeilen = Rechteck{x, y, std::max(zeilen->x + zeilen->breite, t.rahmen.x + t.rahmen.breite) - x,
                      std::max(zeilen->y + zeilen->hoehe, t.rahmen.y + t.rahmen.hoehe) - y};
  }
  if (zeilen) flaechen.push_back(*zeilen);
  auto flaeche = [](const Rechteck& a) { return a.breite * a.hoehe; };
  std::optional<Rechteck> r;
  if (teil) {
    for (const auto& f : flaechen)
      if (mitteIn(teil->rahmen, f) && (!r || flaeche(f) < flaeche(*r))) r = f;
    if (r) return r;
  }
  size_t meiste = 0;
  for (const auto& f : flaechen) {
    const auto n = static_cast<size_t>(
        std::count_if(bild.teile.begin(), bild.teile.end(), [&](const Teil& t) { return mitteIn(t.rahmen, f); }));
    if (!r || n > meiste || (n == meiste && flaeche(f) > flaeche(*r))) {
      r = f;
      meiste = n;
    }
  }
  return r;
}

}  // namespace

Ergebnis Lauf::scrollen(const Aktion& aktion, const Bild& bild) {
  melde("Scrollt");
  const bool hoch = text::klein(aktion.text).find("ob") != std::string::npos;
  const std::string richtung = hoch ? "oben" : "unten";
  // The wheel moves the view the user sees and chooses nothing in it; the page keys would move the
  // selection of whatever list holds the focus. They remain for windows with nothing that scrolls.
  if (const auto flaeche = rollflaeche(bild, gelistet(bild, aktion.id))) {
    const Punkt mitte{flaeche->x + flaeche->breite / 2, flaeche->y + flaeche->hoehe / 2};
    Ereignisse& e = plattform_.ereignisse;
    // Only where the wheel turns in the program itself, not in another window over it.
    if (imProgramm(mitte, bild.pid)) {
      const auto vorher = e.zeiger();
      const bool gedreht = e.rad(mitte, hoch ? -radSchritte : radSchritte);
      if (vorher) e.bewegeZeiger(*vorher);
      plattform_.uhr.schlafe(150ms);
      if (gedreht) return Ergebnis::veraendert("nach " + richtung + " gescrollt");
    }
  }
  std::string grund;
  if (!druecke(plattform_, hoch ? "pageup" : "pagedown", bild.pid, wache(bild, grund)))
    return Ergebnis::gescheitert(grund.empty() ? "Nach " + richtung + " scrollen ging nicht" : grund);
  return Ergebnis::veraendert("nach " + richtung + " gescrollt");
}

}  // namespace pelkon
