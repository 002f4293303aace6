// The role table: each property gives what the text tests on role names and labels gave before it.
#include "platform/rolle.h"

#include <gtest/gtest.h>

namespace pelkon {
namespace {

std::vector<Rolle> alleRollen() {
  std::vector<Rolle> r;
  for (int i = 0; i <= static_cast<int>(Rolle::terminal); ++i) r.push_back(static_cast<Rolle>(i));
  return r;
}

TEST(Rollentabelle, EigenschaftenWieDieAltenTextproben) {
  for (Rolle r : alleRollen()) {
    const auto& a = angaben(r);
    const std::string ax(a.ax), label(a.label);
    EXPECT_EQ(a.rolle, r);
    // A field was a listed label containing "eld".
    EXPECT_EQ(a.feld, label.find("eld") != std::string::npos) << ax;
    EXPECT_EQ(a.schreibbar, ax == "AXTextField" || ax == "AXTextArea" || ax == "AXComboBox" || ax == "AXSearchField")
        << ax;
    EXPECT_EQ(a.textartig, ax == "AXStaticText" || ax == "AXHeading") << ax;
    EXPECT_EQ(a.nimmtKindText, ax == "AXRow" || ax == "AXCell" || ax == "AXButton" || ax == "AXLink") << ax;
    // Listed without name and value: a listed role whose name begins with "AXText".
    EXPECT_EQ(a.ohneNameGelistet, !label.empty() && ax.starts_with("AXText")) << ax;
    EXPECT_EQ(a.rollt, ax == "AXScrollArea" || ax == "AXWebArea") << ax;
  }
}

TEST(Rollentabelle, GelistetWieFolgtDemLabel) {
  for (Rolle a : alleRollen())
    for (Rolle b : alleRollen()) {
      const bool gleichesLabel = !angaben(a).label.empty() && angaben(a).label == angaben(b).label;
      EXPECT_EQ(gelistetWie(a) == gelistetWie(b), a == b || gleichesLabel) << angaben(a).ax << " " << angaben(b).ax;
    }
}

TEST(Rollentabelle, AxNamenHinUndZurueck) {
  for (Rolle r : alleRollen()) {
    if (r == Rolle::andere) continue;
    EXPECT_EQ(rolleAusAx(angaben(r).ax), r) << angaben(r).ax;
    EXPECT_EQ(axText(Rollenwert{r}), angaben(r).ax);
  }
  // Any other platform name keeps itself.
  for (const char* name : {"panel", "AXToolbar", "axbutton", "AXButton ", ""}) {
    const Rollenwert w = rollenwertAusAx(name);
    EXPECT_EQ(w.rolle, Rolle::andere) << name;
    EXPECT_EQ(axText(w), name);
  }
  for (auto u : {Unterrolle::passwort, Unterrolle::terminal, Unterrolle::zahlfeld})
    EXPECT_EQ(unterrolleAusAx(axName(u)), u);
  EXPECT_EQ(unterrolleAusAx("AXSearchField"), Unterrolle::keine);
  EXPECT_EQ(unterrolleAusAx(""), Unterrolle::keine);
}

}  // namespace
}  // namespace pelkon
