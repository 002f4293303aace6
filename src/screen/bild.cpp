#include "screen/bild.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "rules/gesperrt.h"
#include "screen/attr.h"
#include "screen/fokus.h"

namespace pelkon {

namespace {

using namespace std::chrono_literals;

// Read with one request per examined element; the walk refers to the entries by these positions.
const std::vector<std::string>& elementListe() {
  static const std::vector<std::string> namen = {"AXRole",     "AXSubrole", "AXTitle",    "AXDescription",
                                                 "AXValue",    "AXPosition", "AXSize",    "AXFocused",
                                                 "AXChildren", "AXPlaceholderValue", "AXEnabled", "AXHelp"};
  return namen;
}
enum Feld { rolleF, subrolleF, titelF, beschreibungF, wertF, positionF, groesseF, fokusF, kinderF, platzhalterF,
            aktivF, hilfeF };

const std::vector<std::string>& kindTextListe() {
  static const std::vector<std::string> namen = {"AXValue", "AXTitle", "AXDescription", "AXSubrole"};
  return namen;
}

const std::vector<std::string>& menuePunktListe() {
  static const std::vector<std::string> namen = {"AXTitle", "AXEnabled", "AXChildren"};
  return namen;
}

constexpr auto zeitlimit = 0.5;  // seconds per accessibility request
constexpr auto budget = 1500ms;  // one window walk
constexpr int hoechstensGeprueft = 4000;
constexpr size_t hoechstensTeile = 260;
constexpr int tiefsteEbeneMitKindern = 44;
constexpr size_t kinderJeElement = 300;
constexpr size_t kindTextBreite = 8;
constexpr int kindTextTiefe = 3;
constexpr size_t eintraegeJeMenue = 60;
constexpr size_t menueGenug = 399;

std::string alsText(const Wert& w) {
  auto* s = std::get_if<std::string>(&w);
  return s ? *s : std::string();
}

template <typename T>
T oder(const Wert& w, T vorgabe) {
  auto* v = std::get_if<T>(&w);
  return v ? *v : vorgabe;
}

// How the platform describes a number: 16 significant digits ("%.16g"), so a computed 0.1 + 0.2
// reads 0.3; to_chars keeps the decimal point whatever the process locale.
std::string zahlText(double v) {
  char puffer[64];
  auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, v, std::chars_format::general, 16);
  return std::string(puffer, ende);
}

// Overlap with positive area; rectangles that only touch along an edge do not intersect.
bool schneidet(const Rechteck& a, const Rechteck& b) {
  return std::max(a.x, b.x) < std::min(a.x + a.breite, b.x + b.breite) &&
         std::max(a.y, b.y) < std::min(a.y + a.hoehe, b.y + b.hoehe);
}

std::string nameAus(const std::vector<Wert>& w) {
  for (Feld f : {titelF, beschreibungF, platzhalterF, hilfeF})
    if (std::string name = alsText(w[f]); !name.empty()) return name;
  return {};
}

std::string wertAus(const std::vector<Wert>& w) {
  if (auto* s = std::get_if<std::string>(&w[wertF])) return *s;
  if (auto* zahl = std::get_if<Zahl>(&w[wertF])) return zahlText(zahl->wert);
  if (auto* b = std::get_if<bool>(&w[wertF])) return *b ? "1" : "0";
  return {};
}

// Listed by their text alone.
bool istTextartig(const std::string& rolle) { return rolle == "AXStaticText" || rolle == "AXHeading"; }

// Nameless elements of these roles are named after the texts inside them.
bool nimmtKindText(const std::string& rolle) {
  return rolle == "AXRow" || rolle == "AXCell" || rolle == "AXButton" || rolle == "AXLink";
}

// The part of `a` inside `b`.
Rechteck schnitt(const Rechteck& a, const Rechteck& b) {
  const double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  return {x, y, std::max(0.0, std::min(a.x + a.breite, b.x + b.breite) - x),
          std::max(0.0, std::min(a.y + a.hoehe, b.y + b.hoehe) - y)};
}

bool beginntMit(const std::string& s, std::string_view anfang) { return s.compare(0, anfang.size(), anfang) == 0; }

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
  z.setzeZeitlimit(zeitlimit);
  const auto aufnahme = z.beginneAufnahme(anwendung);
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
  const auto frist = p.uhr.jetzt() + budget;
  struct Offen {
    Element el;
    int ebene;
    bool inZeile;
  };
  z.liesVoraus(fensterEl, budget);
  std::vector<Offen> stapel{{fensterEl, 0, false}};
  std::optional<Rechteck> ausschnitt;  // none: unbounded
  int geprueft = 0;

  while (!stapel.empty()) {
    if (geprueft >= hoechstensGeprueft || teile.size() >= hoechstensTeile || !(p.uhr.jetzt() < frist)) break;
    Offen jetzt = std::move(stapel.back());
    stapel.pop_back();
    ++geprueft;

    const auto w = mehrere(z, jetzt.el, elementListe());
    const std::string rolle = alsText(w[rolleF]);
    const bool geheim = alsText(w[subrolleF]) == "AXSecureTextField";
    const Punkt pos = oder(w[positionF], Punkt{});
    const Groesse groesse = oder(w[groesseF], Groesse{});
    const Rechteck rahmen{pos.x, pos.y, groesse.breite, groesse.hoehe};

    if (jetzt.ebene == 0) {
      // A window that reports no area would otherwise hide everything inside it.
      if (rahmen.breite > 0 && rahmen.hoehe > 0) ausschnitt = rahmen;
    } else if (rahmen.breite > 0 && rahmen.hoehe > 0 && ausschnitt && !schneidet(rahmen, *ausschnitt)) {
      continue;  // scrolled away, with everything below it
    }

    // What a terminal shows, and anything inside it, never reaches the model.
    if (rolle == terminalRolle || alsText(w[subrolleF]) == terminalRolle) {
      terminale.push_back(jetzt.el);
      continue;
    }
    if ((rolle == "AXScrollArea" || rolle == "AXWebArea") && rahmen.breite > 3 && rahmen.hoehe > 3)
      rollbar.push_back(ausschnitt ? schnitt(rahmen, *ausschnitt) : rahmen);

    const auto kinder = oder(w[kinderF], std::vector<Element>{});
    bool kinderInZeile = jetzt.inZeile;

    // Whether to list it; every rejection still visits the children.
    [&] {
      if (geheim) return;
      const auto label = rollen().find(rolle);
      if (label == rollen().end()) return;
      if (rahmen.breite <= 3 || rahmen.hoehe <= 3) return;
      if (auto* aktiv = std::get_if<bool>(&w[aktivF]); aktiv && !*aktiv) return;

      std::string name = nameAus(w);
      const std::string wert = wertAus(w);

      if (name.empty() && nimmtKindText(rolle)) name = text(p, jetzt.el, 0);
      const bool textartig = istTextartig(rolle);
      if (rolle == "AXRow" || rolle == "AXCell") kinderInZeile = true;
      if (textartig && wert.empty() && name.empty()) return;
      if (rolle == "AXImage" && name.empty()) return;
      // Its text is already part of its row's name.
      if (jetzt.inZeile && (textartig || rolle == "AXCell")) return;
      if (name.empty() && wert.empty() && !beginntMit(rolle, "AXText")) return;

      teile.push_back(Teil{jetzt.el, label->second, textartig ? std::string() : kuerze(name, 80),
                           kuerze(wert, textartig ? 220 : 120), rahmen, oder(w[fokusF], false),
                           textartig ? std::string() : einzeilig(name)});
    }();

    if (jetzt.ebene <= tiefsteEbeneMitKindern) {
      const size_t n = std::min(kinderJeElement, kinder.size());
      for (size_t i = n; i-- > 0;) stapel.push_back({kinder[i], jetzt.ebene + 1, kinderInZeile});
    }
  }
}

std::optional<Teil> Bild::nochmal(Plattform& p, const Element& el) {
  if (!el) return std::nullopt;
  const auto w = mehrere(p.zugang, el, elementListe());
  const std::string rolle = alsText(w[rolleF]);
  if (rolle.empty()) return std::nullopt;
  const bool textartig = istTextartig(rolle);
  std::string name = textartig ? std::string() : nameAus(w);
  if (name.empty() && !textartig && nimmtKindText(rolle)) name = text(p, el, 0);
  const Punkt pos = oder(w[positionF], Punkt{});
  const Groesse groesse = oder(w[groesseF], Groesse{});
  const auto label = rollen().find(rolle);
  Teil t;
  t.el = el;
  t.rolle = label == rollen().end() ? rolle : label->second;
  t.name = kuerze(name, 80);
  t.ganzerName = einzeilig(name);
  t.wert = kuerze(wertAus(w), textartig ? 220 : 120);
  t.rahmen = {pos.x, pos.y, groesse.breite, groesse.hoehe};
  t.aktiv = oder(w[fokusF], false);
  return t;
}

std::string Bild::text(Plattform& p, const Element& el, int ebene) {
  if (ebene > kindTextTiefe) return {};
  auto kinder = attrListe(p.zugang, el, "AXChildren").value_or(std::vector<Element>{});
  if (kinder.size() > kindTextBreite) kinder.resize(kindTextBreite);
  std::string ergebnis;
  for (const auto& kind : kinder) {
    const auto w = mehrere(p.zugang, kind, kindTextListe());
    // A password field's contents never reach the model, nor a terminal's.
    if (alsText(w[3]) == "AXSecureTextField" || alsText(w[3]) == terminalRolle) continue;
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
  if (ebene > 1 || menue.size() > menueGenug) return;
  auto& z = p.zugang;
  auto kinder = attrListe(z, punkt, "AXChildren");
  if (!kinder || kinder->empty() || !kinder->front()) return;
  auto eintraege = attrListe(z, kinder->front(), "AXChildren");
  if (!eintraege) return;
  if (eintraege->size() > eintraegeJeMenue) eintraege->resize(eintraegeJeMenue);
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
