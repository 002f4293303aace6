#include "screen/bild.h"

#include <algorithm>
#include <chrono>

#include "rules/gesperrt.h"
#include "screen/attr.h"
#include "screen/fokus.h"
#include "screen/liste.h"

namespace pelkon {

namespace {

using namespace std::chrono_literals;

const std::vector<std::string>& kindTextListe() {
  static const std::vector<std::string> namen = {"AXValue", "AXTitle", "AXDescription", "AXSubrole"};
  return namen;
}

const std::vector<std::string>& menuePunktListe() {
  static const std::vector<std::string> namen = {"AXTitle", "AXEnabled", "AXChildren"};
  return namen;
}

const Grenzen grenzen;

// Overlap with positive area; rectangles that only touch along an edge do not intersect.
bool schneidet(const Rechteck& a, const Rechteck& b) {
  return std::max(a.x, b.x) < std::min(a.x + a.breite, b.x + b.breite) &&
         std::max(a.y, b.y) < std::min(a.y + a.hoehe, b.y + b.hoehe);
}

// The part of `a` inside `b`.
Rechteck schnitt(const Rechteck& a, const Rechteck& b) {
  const double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  return {x, y, std::max(0.0, std::min(a.x + a.breite, b.x + b.breite) - x),
          std::max(0.0, std::min(a.y + a.hoehe, b.y + b.hoehe) - y)};
}

}  // namespace

Bild::Bild(Plattform& p, const Programm& programm) {
  // The program's own text, shown in questions and messages: one line, whatever it carries.
  std::string einzeln = einzeilig(programm.name);
  app = einzeln.empty() ? std::string(1, '?') : std::move(einzeln);
  pid = programm.pid;
  namen.push_back(app);
  if (!programm.name.empty() && programm.name != app) namen.push_back(programm.name);
  namen.insert(namen.end(), programm.weitereNamen.begin(), programm.weitereNamen.end());
  arten = programm.arten;
  if (pelkon::istGesperrt(namen)) return;

  auto& z = p.zugang;
  Element anwendung = z.anwendung(pid);
  if (!anwendung) return;
  z.setzeZeitlimit(anwendung, grenzen.zeitlimit);
  const auto aufnahme = z.beginneAufnahme(anwendung, grenzen);
  // Some toolkits build their accessibility tree only when asked this way; a refusal changes nothing.
  z.setze(anwendung, "AXManualAccessibility", Wert{true});

  std::optional<Element> gewaehlt = attrElement(z, anwendung, "AXFocusedWindow");
  if (!gewaehlt) gewaehlt = attrElement(z, anwendung, "AXMainWindow");
  if (!gewaehlt) {
    auto alle = attrListe(z, anwendung, "AXWindows");
    if (alle && !alle->empty() && alle->front()) gewaehlt = alle->front();
  }
  if (gewaehlt) {
    fenster = attrText(z, *gewaehlt, "AXTitle").value_or("");
    sammle(p, *gewaehlt);
  }
  if (teile.empty()) {
    if (auto alle = attrListe(z, anwendung, "AXWindows")) {
      for (const auto& f : *alle) {
        if (!teile.empty()) break;
        if (!f) continue;
        fenster = attrText(z, f, "AXTitle").value_or("");
        sammle(p, f);
      }
    }
  }

  if (auto leiste = attrElement(z, anwendung, "AXMenuBar")) {
    if (auto punkte = attrListe(z, *leiste, "AXChildren")) {
      // The first item is the system menu.
      for (size_t i = 1; i < punkte->size(); ++i) {
        const auto& punkt = (*punkte)[i];
        if (!punkt) continue;
        menuepunkte(p, punkt, einzeilig(attrText(z, punkt, "AXTitle").value_or("")), 0);
      }
    }
  }
}

void Bild::sammle(Plattform& p, const Element& fensterEl) {
  auto& z = p.zugang;
  const auto frist = p.uhr.jetzt() + grenzen.zeit;
  struct Offen {
    Element el;
    int ebene;
    bool inZeile;
  };
  z.liesVoraus(fensterEl);
  std::vector<Offen> stapel{{fensterEl, 0, false}};
  std::optional<Rechteck> ausschnitt;  // none: unbounded
  int geprueft = 0;

  while (!stapel.empty()) {
    if (geprueft >= grenzen.geprueft || teile.size() >= grenzen.gelistet || !(p.uhr.jetzt() < frist)) break;
    Offen jetzt = std::move(stapel.back());
    stapel.pop_back();
    ++geprueft;

    const Fakten f = faktenVon(z, jetzt.el);
    const Rolle rolle = f.rolle.rolle;
    const Rechteck& rahmen = f.rahmen;

    if (jetzt.ebene == 0) {
      // A window that reports no area would otherwise hide everything inside it.
      if (rahmen.breite > 0 && rahmen.hoehe > 0) ausschnitt = rahmen;
    } else if (rahmen.breite > 0 && rahmen.hoehe > 0 && ausschnitt && !schneidet(rahmen, *ausschnitt)) {
      continue;  // scrolled away, with everything below it
    }

    // What a terminal shows, and anything inside it, never reaches the model.
    if (rolle == Rolle::terminal || f.unterrolle == Unterrolle::terminal) {
      terminale.push_back(jetzt.el);
      continue;
    }
    if (angaben(rolle).rollt && rahmen.breite > 3 && rahmen.hoehe > 3)
      rollbar.push_back(ausschnitt ? schnitt(rahmen, *ausschnitt) : rahmen);

    // Whether to list it; every rejection still visits the children.
    bool kinderInZeile = jetzt.inZeile;
    if (auto t = gelistet(jetzt.el, f, jetzt.inZeile, [&] { return text(p, jetzt.el, 0); }, kinderInZeile))
      teile.push_back(std::move(*t));

    if (jetzt.ebene <= grenzen.tiefsteEbeneMitKindern) {
      const size_t n = std::min(grenzen.kinderJeElement, f.kinder.size());
      for (size_t i = n; i-- > 0;) stapel.push_back({f.kinder[i], jetzt.ebene + 1, kinderInZeile});
    }
  }
}

std::optional<Teil> Bild::nochmal(Plattform& p, const Element& el) {
  if (!el) return std::nullopt;
  return wieJetzt(el, faktenVon(p.zugang, el), [&] { return text(p, el, 0); });
}

std::string Bild::text(Plattform& p, const Element& el, int ebene) {
  if (ebene >= grenzen.kindTextTiefe) return {};
  auto kinder = attrListe(p.zugang, el, "AXChildren").value_or(std::vector<Element>{});
  if (kinder.size() > grenzen.kindTextBreite) kinder.resize(grenzen.kindTextBreite);
  std::string ergebnis;
  for (const auto& kind : kinder) {
    const auto w = mehrere(p.zugang, kind, kindTextListe());
    // A password field's contents never reach the model, nor a terminal's.
    if (const auto u = unterrolleAusAx(alsText(w[3])); u == Unterrolle::passwort || u == Unterrolle::terminal) continue;
    std::string teil;
    for (int i = 0; i < 3 && teil.empty(); ++i) teil = alsText(w[i]);
    if (teil.empty()) teil = text(p, kind, ebene + 1);
    if (teil.empty()) continue;
    if (!ergebnis.empty()) ergebnis += " · ";
    ergebnis += teil;
  }
  return ergebnis;
}

void Bild::menuepunkte(Plattform& p, const Element& punkt, const std::string& pfad, int ebene) {
  if (ebene > 1 || menue.size() > grenzen.menueGenug) return;
  auto& z = p.zugang;
  auto kinder = attrListe(z, punkt, "AXChildren");
  if (!kinder || kinder->empty() || !kinder->front()) return;
  auto eintraege = attrListe(z, kinder->front(), "AXChildren");
  if (!eintraege) return;
  if (eintraege->size() > grenzen.eintraegeJeMenue) eintraege->resize(grenzen.eintraegeJeMenue);
  for (const auto& e : *eintraege) {
    const auto w = mehrere(z, e, menuePunktListe());
    const std::string titel = einzeilig(alsText(w[0]));
    if (titel.empty()) continue;
    const std::string weg = pfad + " > " + titel;
    if (auto* unter = std::get_if<std::vector<Element>>(&w[2]); unter && !unter->empty()) {
      menuepunkte(p, e, weg, ebene + 1);
      continue;
    }
    if (oder(w[1], false)) menue.push_back(Befehl{e, weg});
  }
}

}  // namespace pelkon
