// The run's policies on plain inputs: stalled replies, failed and repeated actions.

#include "run/geduld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pelkon {

// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of Urteil
// and not in the unnamed one below.
void PrintTo(const Urteil& u, std::ostream* os) { *os << static_cast<int>(u.zug) << " " << u.text; }

namespace {

constexpr std::string_view nichtHinbekommen = "Das habe ich nicht hinbekommen.";
constexpr std::string_view nichtWeiter = "Ich komme hier nicht weiter. Beschreib es etwas genauer.";

// A reply of the sequence; an empty one stands for an unreadable reply.
struct Staufall {
  const char* name;
  std::vector<std::string> antworten;
  // One verdict for each reply, in the same order.
  std::vector<Urteil> urteile;
};

// Unreadable and repeated replies share one count, which a new readable reply clears. For A,
// unreadable, A the verdicts are go on, skip, give up: the second A is compared with the first
// across the gap. The kind of the last stall picks the closing text.
TEST(Stau, EinerWirdGetragenDerZweiteInFolgeBeendet) {
  const Urteil los{}, aus{Zug::auslassen, {}};
  const Urteil kaputt{Zug::aufgeben, nichtHinbekommen}, gleich{Zug::aufgeben, nichtWeiter};
  const Staufall faelle[] = {
      {"lesbar", {"A"}, {los}},
      {"zweimal unlesbar", {"", ""}, {aus, kaputt}},
      {"dreimal dieselbe, die zweite läuft noch", {"A", "A", "A"}, {los, los, gleich}},
      {"im Wechsel nie", {"A", "B", "A", "B"}, {los, los, los, los}},
      {"unlesbar, lesbar, unlesbar", {"", "A", "", "B"}, {aus, los, aus, los}},
      {"eine unlesbare dazwischen vergisst die vorige nicht", {"A", "", "A"}, {los, aus, gleich}},
      {"dieselbe, dann unlesbar", {"A", "A", ""}, {los, los, kaputt}},
      {"eine neue löst den Stau", {"", "A", "A", "A"}, {aus, los, los, gleich}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    Stau stau;
    std::vector<Urteil> bekommen;
    // An empty string is passed as not readable.
    for (const auto& a : f.antworten) bekommen.push_back(stau.beurteile(a, !a.empty()));
    EXPECT_EQ(bekommen, f.urteile);
  }
}

struct Aktionsfolge {
  const char* name;
  int erlaubt;
  std::vector<std::pair<bool, bool>> ergebnisse;  // ok, the same success again
  std::optional<size_t> aufgegeben;               // the action after which the thinker is given up
};

// Successes do not reset the count: failure, success, failure gives up at index 2 with the local
// limit. Claude's limit carries three and gives up at the fourth, where a repeated success weighs
// as much as a failure.
TEST(Fehlschlaege, ZaehlenFehlerUndWiederholteErfolgeBisZurGrenze) {
  const std::pair<bool, bool> fehler{false, false}, erfolg{true, false}, nochmal{true, true};
  const Aktionsfolge faelle[] = {
      {"lokal: der zweite Fehler", lokaleAusdauer.fehler, {fehler, erfolg, fehler, erfolg}, 2},
      {"lokal: Erfolge zählen nicht", lokaleAusdauer.fehler, {erfolg, erfolg, erfolg, erfolg}, std::nullopt},
      {"lokal: derselbe Erfolg zählt", lokaleAusdauer.fehler, {nochmal, erfolg, nochmal}, 2},
      {"Claude: drei Fehler trägt es", claudeAusdauer.fehler, {fehler, fehler, erfolg, fehler}, std::nullopt},
      {"Claude: der vierte", claudeAusdauer.fehler, {fehler, fehler, fehler, nochmal}, 3},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    Fehlschlaege zaehler(f.erlaubt);
    std::optional<size_t> aufgegeben;
    // Stops at the first true, so the index is that of the action that reached the limit.
    for (size_t i = 0; i < f.ergebnisse.size() && !aufgegeben; ++i)
      if (zaehler.zaehle(f.ergebnisse[i].first, f.ergebnisse[i].second)) aufgegeben = i;
    EXPECT_EQ(aufgegeben, f.aufgegeben);
  }
}

// The step number is left out of the comparison but has to be there. Two hits are not enough, and
// other lines in between do not break the count.
TEST(Wiederholt, ErstBeimDrittenMalImVerlauf) {
  const std::string ok = "„OK“ geklickt";
  struct Fall {
    std::vector<std::string> verlauf;
    bool wiederholt;
  };
  const Fall faelle[] = {
      {{"1. " + ok, "2. " + ok}, false},
      {{"1. " + ok, "2. " + ok, "3. " + ok}, true},
      {{"1. " + ok, "1. " + ok, "Antwort war unlesbar", "2. " + ok}, true},  // several in one step count each
      {{"1. " + ok, "2. „Senden“ geklickt", "3. " + ok}, false},
      {{ok, ok, ok}, false},  // only lines of an action, after its step's number
  };
  for (const auto& f : faelle) EXPECT_EQ(wiederholt(f.verlauf, ok), f.wiederholt) << f.verlauf.size();
}

}  // namespace
}  // namespace pelkon
