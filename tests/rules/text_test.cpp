/*
 * Pins the text helpers to Unicode rules instead of bytes: lowering, counting and searching treat
 * text as a reader sees it, broken UTF-8 is replaced, and foreign text is flattened to one plain
 * line.
 */
#include "rules/text.h"

#include <gtest/gtest.h>

namespace pelkon::text {
namespace {

TEST(Text, KleinFolgtUnicodeOhneGebietsschema) {
  // İ becomes two code points, i and a combining dot, whatever the locale.
  EXPECT_EQ(klein("ÄÖÜ Straße İ"), "äöü straße i̇");
  EXPECT_EQ(klein("TERMINAL"), "terminal");
}

TEST(Text, ZaehltNutzerzeichen) {
  EXPECT_EQ(laenge(""), 0u);
  EXPECT_EQ(laenge("abc"), 3u);
  EXPECT_EQ(laenge("👍🏽🇩🇪e\u0301"), 3u);  // emoji with modifier, flag, decomposed é
  EXPECT_EQ(zeichen("a👍🏽").back(), "👍🏽");
}

TEST(Text, KanonischGleicheSchreibweisenSindGleich) {
  EXPECT_TRUE(enthaelt("Schlu\u0308sselbund", "lüssel"));
  EXPECT_TRUE(enthaelt("Schlüsselbund", "u\u0308ssel"));
  EXPECT_FALSE(enthaelt("Schlusselbund", "üssel"));
}

TEST(Text, UngueltigesUtf8StuerztNicht) {
  // The literal is split because b is a hex digit and would join the escape before it.
  std::string kaputt = "a\xff\xfe" "b\xc3";
  EXPECT_FALSE(gueltigesUtf8(kaputt));
  EXPECT_TRUE(gueltigesUtf8("äb"));
  EXPECT_GT(laenge(kaputt), 0u);
  EXPECT_FALSE(klein(kaputt).empty());
  // One replacement stands for each bad byte here, also for the lead byte cut off at the end.
  EXPECT_EQ(gueltig(kaputt), "a\uFFFD\uFFFDb\uFFFD");
  EXPECT_EQ(gueltig("äb"), "äb");
}

TEST(Text, TrimmtNurDieGenanntenZeichen) {
  EXPECT_EQ(trimme(" \t\n a b \u00a0", istLeerzeichen), "a b");
  EXPECT_EQ(trimme("", istLeerzeichen), "");
  EXPECT_EQ(utf16Laenge("a😀"), 3);
}

TEST(Text, KlartextIstEineZeileOhneSteuerzeichen) {
  // The explicit length 10 keeps the NUL inside the string.
  const std::pair<std::string, std::string> faelle[] = {
      {"  eins\nzwei\r\n\r\ndrei\u2028vier\u0085fünf\t ", "eins zwei drei vier fünf"},
      {std::string("a\x1b[31mb\a\0c", 10), "a[31mbc"},
      {"\u202Enehcs\u00f6L\u202C \u2067x\u2069\u200Fy\u061C", "nehcsöL xy"},
      {"Zwischen\u200Braum", "Zwischenraum"},
      {"\xff", "\uFFFD"},
      {"👩\u200D💻 und e\u0301", "👩\u200D💻 und e\u0301"},
  };
  for (const auto& [roh, erwartet] : faelle) EXPECT_EQ(klartext(roh), erwartet) << roh;
}

}  // namespace
}  // namespace pelkon::text
