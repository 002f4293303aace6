#include <algorithm>
#include <set>

#include "rules/adresse.h"
#include "rules/gesperrt.h"
#include "rules/heikel.h"
#include "screen/bild.h"

namespace pelkon {

namespace {

// Menus whose commands change with use and crowd out the useful ones.
constexpr std::string_view unwichtigeMenues =
    "Services|Dienste|Open Recent|Benutzte Dokumente|History|Chronik|Verlauf|Bookmark|Lesezeichen";

bool gemeinsam(const std::set<std::string>& a, const std::set<std::string>& b) {
  for (const auto& w : a)
    if (b.count(w)) return true;
  return false;
}

// Fewer menu commands the more elements there are, so the listing stays bounded.
size_t menueGrenze(size_t elemente) { return elemente < 242 ? 160 - elemente / 2 : 40; }

}  // namespace

Bild::Bild(std::string app_, std::string fenster_, std::vector<Teil> teile_, std::vector<Befehl> menue_,
           int32_t pid_)
    : app(std::move(app_)),
      fenster(std::move(fenster_)),
      teile(std::move(teile_)),
      menue(std::move(menue_)),
      pid(pid_),
      namen{app} {}

bool Bild::istGesperrt() const { return pelkon::istGesperrt(namen.empty() ? std::vector<std::string>{app} : namen); }

std::string Bild::beschreibung(std::string_view ziel) const {
  // The program names itself; a line break in its name must not start a line of the listing.
  if (istGesperrt()) return "AKTIVES PROGRAMM: " + einzeilig(app) + " (gesperrt, darf nicht gesteuert werden)";

  std::string s = "AKTIVES PROGRAMM: " + einzeilig(app) + "\n";
  if (teile.empty())
    s += "FENSTER: keins lesbar. Erst eins öffnen, z. B. mit einem Menübefehl\n";
  else
    s += "FENSTER: " + kuerze(fenster, 100) + "\n";
  s += "ELEMENTE:\n";
  for (size_t i = 0; i < teile.size(); ++i) {
    const Teil& t = teile[i];
    if (i > 0) s += "\n";
    s += std::to_string(i + 1) + " ";
    s += t.label();
    if (!t.name.empty()) s += " „" + t.name + "“";
    if (!t.wert.empty()) s += " = " + t.wert;
    if (t.aktiv) s += " [aktiv]";
  }

  const std::set<std::string> zielWoerter = woerter(ziel);
  std::vector<const Befehl*> passend, uebrig;
  for (const Befehl& b : menue) {
    if (gemeinsam(woerter(b.pfad), zielWoerter))
      passend.push_back(&b);
    else if (!passt(unwichtigeMenues, b.pfad, true))
      uebrig.push_back(&b);
  }
  passend.insert(passend.end(), uebrig.begin(), uebrig.end());
  const size_t anzahl = std::min(menueGrenze(teile.size()), passend.size());
  if (anzahl > 0) {
    s += "\nMENÜBEFEHLE:\n";
    for (size_t i = 0; i < anzahl; ++i) {
      if (i > 0) s += "\n";
      s += passend[i]->pfad;
    }
  }
  return s;
}

}  // namespace pelkon
