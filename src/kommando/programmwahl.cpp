#include "kommando/programmwahl.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace pelkon::kommando {

namespace {

// The running programs as catalogue entries, so that the catalogue's own lookup rules choose.
// Locations are equally long numbers: on a tie the earlier program wins.
class LaufendeQuelle : public Katalogquelle {
 public:
  explicit LaufendeQuelle(std::vector<Eintrag> eintraege) : eintraege_(std::move(eintraege)) {}
  std::vector<Eintrag> lesen() override { return eintraege_; }

 private:
  std::vector<Eintrag> eintraege_;
};

void dazu(std::vector<std::string>& namen, const std::string& n) {
  if (!n.empty() && std::find(namen.begin(), namen.end(), n) == namen.end()) namen.push_back(n);
}

}  // namespace

std::optional<Programm> waehleProgramm(Plattform& plattform, const Katalog& katalog, std::string_view name) {
  std::vector<Programm> laufend;
  std::vector<Eintrag> eintraege;
  for (Programm p : plattform.arbeitsplatz.laufende()) {
    if (p.pid == getpid()) continue;
    std::vector<std::string> namen;
    dazu(namen, p.name);
    for (auto& n : p.weitereNamen) dazu(namen, n);
    // The catalogue knows the program under further names (its German one among them).
    for (const auto& e : katalog.programme())
      if (std::any_of(e.namen.begin(), e.namen.end(), [&](auto& n) { return std::find(namen.begin(), namen.end(), n) != namen.end(); }))
        for (auto& n : e.namen) dazu(namen, n);
    if (namen.empty()) continue;
    char ort[16];
    std::snprintf(ort, sizeof ort, "%08zu", laufend.size());
    eintraege.push_back({ort, namen});
    if (p.name.empty()) p.name = namen.front();
    for (auto& n : namen) {
      if (n != p.name && std::find(p.weitereNamen.begin(), p.weitereNamen.end(), n) == p.weitereNamen.end())
        p.weitereNamen.push_back(n);
    }
    laufend.push_back(std::move(p));
  }
  LaufendeQuelle quelle(std::move(eintraege));
  Katalog auswahl(quelle);
  auto ort = auswahl.finde(name);
  if (!ort) return std::nullopt;
  return laufend.at(std::stoul(*ort));
}

}  // namespace pelkon::kommando
