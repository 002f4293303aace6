// Listings of generated snapshots on the simulated desktop: whatever the program shows, the listing
// keeps its shape, so screen text can never pose as a line of its own.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/pruefe.h"
#include "platform/sim/sim.h"
#include "screen/bild.h"

namespace {

using namespace pelkon;

const char* const rollen[] = {"AXButton",   "AXTextField", "AXTextArea",  "AXStaticText", "AXCheckBox", "AXLink",
                              "AXRow",      "AXCell",      "AXGroup",     "AXHeading",    "AXMenuButton",
                              "AXPopUpButton", "AXSlider", "AXImage",     "AXRadioButton", "AXComboBox", "AXList",
                              "AXScrollArea", "AXWebArea", "AXTable",     "AXUnbekannt"};

// Each element takes one from rest, which is shared by reference through the whole recursion, so
// the tree stays within the 320 set by the caller however it branches. Children of the window are
// built at ebene 0 and the recursion stops at 6, which allows seven levels below the window.
void baue(FuzzedDataProvider& fdp, SimElement& eltern, int ebene, int& rest, SimProgramm& prog) {
  while (rest > 0 && fdp.remaining_bytes() > 0 && fdp.ConsumeBool()) {
    --rest;
    const char* rolle = fdp.PickValueInArray(rollen);
    // The ranges reach past the 1200 by 900 window: at x = -50 an element 40 wide ends at -10,
    // wholly outside.
    const double x = fdp.ConsumeIntegralInRange<int>(-50, 1200), y = fdp.ConsumeIntegralInRange<int>(-50, 900);
    SimElement& el = eltern.kind(rolle, {x, y, 40, 20});
    if (fdp.ConsumeBool()) el.setze(Attribut::titel, fdp.ConsumeRandomLengthString(120));
    if (fdp.ConsumeBool()) el.setze(Attribut::wert, fdp.ConsumeRandomLengthString(300));
    if (fdp.ConsumeBool()) el.setze(Attribut::beschreibung, fdp.ConsumeRandomLengthString(60));
    if (fdp.ConsumeBool()) prog.fokussiere(el);
    if (ebene < 6 && fdp.ConsumeBool()) baue(fdp, el, ebene + 1, rest, prog);
  }
}

// Empty pieces are kept: "a\n" gives "a" and "", and an empty text gives one empty line, so z[0]
// exists in any case.
std::vector<std::string> zeilen(const std::string& s) {
  std::vector<std::string> r;
  size_t anfang = 0;
  for (size_t i; (i = s.find('\n', anfang)) != std::string::npos; anfang = i + 1) r.push_back(s.substr(anfang, i - anfang));
  r.push_back(s.substr(anfang));
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* daten, size_t groesse) {
  FuzzedDataProvider fdp(daten, groesse);
  SimPlattform sim;
  SimProgramm& prog = sim.desktop.programm(fdp.ConsumeRandomLengthString(40), 40);
  SimElement& fenster = prog.fenster(fdp.ConsumeRandomLengthString(150), {0, 0, 1200, 900});
  // More than the 260 parts allowed below, so the input can push against that cap.
  int rest = 320;
  baue(fdp, fenster, 0, rest, prog);
  const int menues = fdp.ConsumeIntegralInRange<int>(0, 3);
  for (int m = 0; m < menues; ++m) {
    SimElement& menue = prog.menueleiste().menue(fdp.ConsumeRandomLengthString(30));
    const int n = fdp.ConsumeIntegralInRange<int>(0, 60);
    for (int i = 0; i < n; ++i) menue.eintrag(fdp.ConsumeRandomLengthString(40));
  }
  const std::string ziel = fdp.ConsumeRemainingBytesAsString();

  const Bild b(sim.plattform, prog.programm());
  const std::string liste = b.beschreibung(ziel);
  const auto z = zeilen(liste);
  if (b.istGesperrt()) {
    PRUEFE(z.size() == 1);
    return 0;
  }
  PRUEFE(b.teile.size() <= 260);
  // Three head lines, one line per part, and one blank line when there are no parts: 5 parts need
  // at least 8 lines, none need 4. The indexing below relies on this.
  PRUEFE(z.size() >= 3 + b.teile.size() + (b.teile.empty() ? 1 : 0));
  PRUEFE(z[0] == "AKTIVES PROGRAMM: " + einzeilig(b.app));
  PRUEFE(z[1].starts_with("FENSTER: "));
  PRUEFE(z[2] == "ELEMENTE:");
  // A line break inside a label would cut the line short, and the comparison with the whole label
  // would fail.
  for (size_t i = 0; i < b.teile.size(); ++i) PRUEFE(z[3 + i].starts_with(std::to_string(i + 1) + " " + std::string(b.teile[i].label())));
  // An empty element part leaves an empty line; the menu block follows with its heading.
  size_t kopf = 3 + b.teile.size();
  if (b.teile.empty()) PRUEFE(z[kopf++].empty());
  if (z.size() == kopf) return 0;
  PRUEFE(z[kopf] == "MENÜBEFEHLE:");
  // A heading with no entry under it is a failure. Three menus of 60 can generate 180 entries,
  // more than the 160 lines allowed.
  PRUEFE(z.size() - kopf - 1 >= 1 && z.size() - kopf - 1 <= 160);
  for (size_t i = kopf + 1; i < z.size(); ++i) {
    bool bekannt = false;
    for (const auto& m : b.menue) bekannt = bekannt || m.pfad == z[i];
    PRUEFE(bekannt);
  }
  return 0;
}
