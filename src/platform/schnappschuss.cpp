#include "platform/schnappschuss.h"

#include <algorithm>
#include <charconv>

#include "platform/attribut.h"

namespace pelkon {

namespace {

// Read with one request per examined element, in this order.
const std::vector<Attribut>& elementListe() {
  static const std::vector<Attribut> namen = {
      Attribut::rolle,    Attribut::unterrolle, Attribut::titel,      Attribut::beschreibung,
      Attribut::wert,     Attribut::position,   Attribut::groesse,    Attribut::fokussiert,
      Attribut::kinder,   Attribut::platzhalter, Attribut::aktiv,     Attribut::hilfe};
  return namen;
}
enum Feld { rolleF, subrolleF, titelF, beschreibungF, wertF, positionF, groesseF, fokusF, kinderF, platzhalterF,
            aktivF, hilfeF };

const std::vector<Attribut>& kindTextListe() {
  static const std::vector<Attribut> namen = {Attribut::wert, Attribut::titel, Attribut::beschreibung,
                                              Attribut::unterrolle};
  return namen;
}

const std::vector<Attribut>& menuePunktListe() {
  static const std::vector<Attribut> namen = {Attribut::titel, Attribut::aktiv, Attribut::kinder};
  return namen;
}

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

// Overlap with positive area; rectangles that only touch along an edge do not intersect.
bool schneidet(const Rechteck& a, const Rechteck& b) {
  return std::max(a.x, b.x) < std::min(a.x + a.breite, b.x + b.breite) &&
         std::max(a.y, b.y) < std::min(a.y + a.hoehe, b.y + b.hoehe);
}

// The walk over one window, depth first, each element before what is inside it.
class Gang {
 public:
  Gang(Zugang& z, Uhr& uhr, const Grenzen& g, Ordnung& o, Schnappschuss& s)
      : z_(z), uhr_(uhr), g_(g), o_(o), s_(s) {}

  // Walks a window; returns how many of its elements list. What is read ahead counts against its time.
  size_t walk(const Element& fenster, const std::function<void(const Element&)>& vorDemFenster) {
    struct Offen {
      Element el;
      int ebene;
      bool inZeile;
    };
    const auto frist = uhr_.jetzt() + g_.zeit;
    if (vorDemFenster) vorDemFenster(fenster);
    std::vector<Offen> stapel{{fenster, 0, false}};
    std::optional<Rechteck> ausschnitt;  // none: unbounded
    int geprueft = 0;
    size_t gelistet = 0;
    while (!stapel.empty()) {
      if (geprueft >= g_.geprueft || gezaehlt_ + gelistet >= g_.gelistet || !(uhr_.jetzt() < frist)) break;
      Offen jetzt = std::move(stapel.back());
      stapel.pop_back();
      ++geprueft;

      Knoten k = knotenVon(z_, jetzt.el);
      k.ebene = jetzt.ebene;
      k.inZeile = jetzt.inZeile;
      const Rechteck& rahmen = k.rahmen;
      if (jetzt.ebene == 0) {
        // A window that reports no area would otherwise hide everything inside it.
        if (rahmen.breite > 0 && rahmen.hoehe > 0) ausschnitt = rahmen;
      } else if (rahmen.breite > 0 && rahmen.hoehe > 0 && ausschnitt && !schneidet(rahmen, *ausschnitt)) {
        continue;  // scrolled away, with everything below it
      }
      // What a terminal shows, and anything inside it, is never read.
      if (k.rolle.rolle == Rolle::terminal || k.unterrolle == Unterrolle::terminal) {
        s_.knoten.push_back(std::move(k));
        continue;
      }
      bool kinderInZeile = jetzt.inZeile;
      const auto kindText = [&] {
        if (!k.kindText) k.kindText = kindTextVon(z_, jetzt.el, g_);
        return *k.kindText;
      };
      if (o_.listet(k, kindText, kinderInZeile)) ++gelistet;
      if (jetzt.ebene <= g_.tiefsteEbeneMitKindern) {
        const size_t n = std::min(g_.kinderJeElement, k.kinder.size());
        for (size_t i = n; i-- > 0;) stapel.push_back({k.kinder[i], jetzt.ebene + 1, kinderInZeile});
      }
      s_.knoten.push_back(std::move(k));
    }
    gezaehlt_ += gelistet;
    return gelistet;
  }

  void menuepunkte(const Element& punkt, const std::string& pfad, int ebene) {
    if (ebene > 1 || s_.menue.size() > g_.menueGenug) return;
    auto kinder = attrListe(z_, punkt, Attribut::kinder);
    if (!kinder || kinder->empty() || !kinder->front()) return;
    auto eintraege = attrListe(z_, kinder->front(), Attribut::kinder);
    if (!eintraege) return;
    if (eintraege->size() > g_.eintraegeJeMenue) eintraege->resize(g_.eintraegeJeMenue);
    for (const auto& e : *eintraege) {
      const auto w = mehrere(z_, e, menuePunktListe());
      const std::string titel = o_.menuetitel(alsText(w[0]));
      if (titel.empty()) continue;
      const std::string weg = pfad + " > " + titel;
      if (auto* unter = std::get_if<std::vector<Element>>(&w[2]); unter && !unter->empty()) {
        menuepunkte(e, weg, ebene + 1);
        continue;
      }
      if (oder(w[1], false)) s_.menue.push_back(Menuebefehl{e, weg});
    }
  }

 private:
  Zugang& z_;
  Uhr& uhr_;
  const Grenzen& g_;
  Ordnung& o_;
  Schnappschuss& s_;
  size_t gezaehlt_ = 0;  // listed in the windows walked before
};

}  // namespace

Knoten knotenVon(Zugang& z, const Element& el) {
  auto w = mehrere(z, el, elementListe());
  Knoten k;
  k.el = el;
  k.rolle = rollenwertAusAx(alsText(w[rolleF]));
  k.unterrolle = unterrolleAusAx(alsText(w[subrolleF]));
  for (Feld n : {titelF, beschreibungF, platzhalterF, hilfeF})
    if (k.name = alsText(w[n]); !k.name.empty()) break;
  k.wert = wertAus(w[wertF]);
  const Punkt pos = oder(w[positionF], Punkt{});
  const Groesse groesse = oder(w[groesseF], Groesse{});
  k.rahmen = {pos.x, pos.y, groesse.breite, groesse.hoehe};
  k.fokus = oder(w[fokusF], false);
  if (auto* aktiv = std::get_if<bool>(&w[aktivF])) k.aktiv = *aktiv;
  if (auto* kinder = std::get_if<std::vector<Element>>(&w[kinderF])) k.kinder = std::move(*kinder);
  return k;
}

std::string kindTextVon(Zugang& z, const Element& el, const Grenzen& g, int ebene) {
  if (ebene >= g.kindTextTiefe) return {};
  auto kinder = attrListe(z, el, Attribut::kinder).value_or(std::vector<Element>{});
  if (kinder.size() > g.kindTextBreite) kinder.resize(g.kindTextBreite);
  std::string ergebnis;
  for (const auto& kind : kinder) {
    const auto w = mehrere(z, kind, kindTextListe());
    // A password field's contents never reach the model, nor a terminal's.
    if (const auto u = unterrolleAusAx(alsText(w[3])); u == Unterrolle::passwort || u == Unterrolle::terminal) continue;
    std::string teil;
    for (int i = 0; i < 3 && teil.empty(); ++i) teil = alsText(w[i]);
    if (teil.empty()) teil = kindTextVon(z, kind, g, ebene + 1);
    if (teil.empty()) continue;
    if (!ergebnis.empty()) ergebnis += " · ";
    ergebnis += teil;
  }
  return ergebnis;
}

Schnappschuss schnappschussEinzeln(Zugang& z, Uhr& uhr, const Element& anwendung, const Grenzen& g, Ordnung& o,
                                   const std::function<void(const Element&)>& vorDemFenster) {
  Schnappschuss s;
  Gang gang(z, uhr, g, o, s);
  const auto walk = [&](const Element& fenster) {
    s.fenster = attrText(z, fenster, Attribut::titel).value_or("");
    return gang.walk(fenster, vorDemFenster);
  };
  // Some toolkits build their accessibility tree only when asked this way; a refusal changes nothing.
  z.setze(anwendung, Attribut::selbstGebaut, Wert{true});

  std::optional<Element> gewaehlt = attrElement(z, anwendung, Attribut::fokusFenster);
  if (!gewaehlt) gewaehlt = attrElement(z, anwendung, Attribut::hauptFenster);
  if (!gewaehlt) {
    auto alle = attrListe(z, anwendung, Attribut::fenster);
    if (alle && !alle->empty() && alle->front()) gewaehlt = alle->front();
  }
  size_t gelistet = gewaehlt ? walk(*gewaehlt) : 0;
  if (gelistet == 0) {
    if (auto alle = attrListe(z, anwendung, Attribut::fenster)) {
      for (const auto& f : *alle) {
        if (gelistet > 0) break;
        if (f) gelistet = walk(f);
      }
    }
  }

  if (auto leiste = attrElement(z, anwendung, Attribut::menueLeiste)) {
    if (auto punkte = attrListe(z, *leiste, Attribut::kinder)) {
      // The first item is the system menu.
      for (size_t i = 1; i < punkte->size(); ++i) {
        const auto& punkt = (*punkte)[i];
        if (!punkt) continue;
        gang.menuepunkte(punkt, o.menuetitel(attrText(z, punkt, Attribut::titel).value_or("")), 0);
      }
    }
  }
  return s;
}

Schnappschuss Zugang::schnappschuss(const Element& anwendung, const Grenzen& grenzen, Ordnung& ordnung, Uhr& uhr) {
  return schnappschussEinzeln(*this, uhr, anwendung, grenzen, ordnung);
}

}  // namespace pelkon
