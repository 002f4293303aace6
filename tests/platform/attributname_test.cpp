#include "platform/attributname.h"
#include "platform/handlung.h"

#include <gtest/gtest.h>

#include <set>

namespace pelkon {
namespace {

TEST(Attributnamen, JederNameFuehrtZuSeinemAttribut) {
  std::set<std::string_view> gesehen;
  for (int i = 1; i <= static_cast<int>(Attribut::selbstGebaut); ++i) {
    const auto a = static_cast<Attribut>(i);
    EXPECT_TRUE(axName(a).starts_with("AX")) << i;
    EXPECT_TRUE(gesehen.insert(axName(a)).second) << axName(a);
    EXPECT_EQ(attributAusAx(axName(a)), a) << axName(a);
  }
  for (const char* fremd : {"", "AXGibtEsNicht", "axtitle", "AXTitle ", "AXSelectedTextRanges"})
    EXPECT_EQ(attributAusAx(fremd), Attribut::unbekannt) << fremd;
}

TEST(Handlungsnamen, JederNameFuehrtZuSeinerHandlung) {
  std::set<std::string_view> gesehen;
  for (int i = 1; i <= static_cast<int>(Handlung::menueZeigen); ++i) {
    const auto h = static_cast<Handlung>(i);
    EXPECT_TRUE(axName(h).starts_with("AX")) << i;
    EXPECT_TRUE(gesehen.insert(axName(h)).second) << axName(h);
    EXPECT_EQ(handlungAusAx(axName(h)), h) << axName(h);
  }
  EXPECT_EQ(axName(Handlung::druecken), "AXPress");
  for (const char* fremd : {"", "AXPick", "axpress", "AXPress "})
    EXPECT_EQ(handlungAusAx(fremd), Handlung::unbekannt) << fremd;
}

}  // namespace
}  // namespace pelkon
