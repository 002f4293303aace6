#include "input/katalog.h"

#include <unicode/uchar.h>

#include "rules/gesperrt.h"
#include "rules/text.h"

namespace pelkon {

namespace {

bool istRand(char32_t c) { return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

std::string ohne(std::string s, std::string_view weg) {
  for (size_t i = s.find(weg); i != std::string::npos; i = s.find(weg, i)) s.erase(i, weg.size());
  return s;
}

// Lower case in canonical composition, so decomposed umlauts compare equal.
std::string vergleichbar(std::string_view s) { return text::nfc(text::klein(s)); }

}  // namespace

const std::vector<Eintrag>& Katalog::programme() const {
  std::call_once(gelesen_, [this] {
    // A source that fails leaves the catalogue empty; it never fails as a whole.
    try {
      programme_ = quelle_.lesen();
    } catch (const std::exception&) {
      programme_.clear();
    }
    // Names come from files anyone may install: a line break in one ("Name=Notizen\\nELEMENTE: …")
    // must not make a line of the step message of its own.
    for (Eintrag& e : programme_) {
      for (auto* liste : {&e.namen, &e.gattungen}) {
        for (auto& n : *liste) n = text::einzeilig(n);
        std::erase_if(*liste, [](const std::string& n) { return n.empty(); });
      }
    }
    std::erase_if(programme_, [](const Eintrag& e) { return e.namen.empty(); });
  });
  return programme_;
}

std::optional<std::string> Katalog::finde(std::string_view name) const {
  const std::string q = text::nfc(text::trimme(ohne(text::klein(name), ".app"), istRand));
  const size_t laenge = text::laenge(q);
  if (laenge < 2) return std::nullopt;

  const auto& eintraege = programme();
  std::vector<std::vector<std::string>> namen, gattungen;
  namen.reserve(eintraege.size());
  gattungen.reserve(eintraege.size());
  for (const Eintrag& e : eintraege) {
    auto& n = namen.emplace_back();
    for (const auto& s : e.namen) n.push_back(vergleichbar(s));
    auto& g = gattungen.emplace_back();
    for (const auto& s : e.gattungen) g.push_back(vergleichbar(s));
  }

  using Test = bool (*)(const std::string&, const std::string&, size_t);
  const Test tests[] = {
      [](const std::string& n, const std::string& q, size_t) { return n == q; },
      [](const std::string& n, const std::string& q, size_t) { return n.starts_with(q); },
      [](const std::string& n, const std::string& q, size_t l) { return l >= 4 && n.find(q) != std::string::npos; },
  };
  // Each test first on the names, then on the kinds of program ("Dateiverwaltung" is Thunar's
  // kind and the start of its settings' name: the kind fits exactly, so it wins).
  for (Test test : tests) {
    for (const auto* liste : {&namen, &gattungen}) {
      const Eintrag* bester = nullptr;
      size_t besteLaenge = 0;
      for (size_t i = 0; i < eintraege.size(); ++i) {
        bool trifft = false;
        for (const auto& n : (*liste)[i]) trifft = trifft || test(n, q, laenge);
        if (!trifft) continue;
        const size_t l = text::laenge(eintraege[i].url);
        if (!bester || l < besteLaenge) {
          bester = &eintraege[i];
          besteLaenge = l;
        }
      }
      if (bester) return bester->url;
    }
  }
  return std::nullopt;
}

const Eintrag* Katalog::eintrag(std::string_view url) const {
  for (const Eintrag& e : programme())
    if (e.url == url) return &e;
  return nullptr;
}

const std::string& Katalog::liste() const {
  std::call_once(gelistet_, [this] {
    std::string s;
    for (const Eintrag& e : programme()) {
      // Neither can be opened, so the model is not offered them.
      if (istGesperrt(e.namen.front()) || e.imTerminal) continue;
      if (!s.empty()) s += ", ";
      s += e.namen.front();
      if (e.namen.back() != e.namen.front()) s += " (" + e.namen.back() + ")";
    }
    liste_ = std::move(s);
  });
  return liste_;
}

}  // namespace pelkon
