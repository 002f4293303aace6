/*
 * Checks the Unicode text helpers: lower case, counting what a reader sees as one character,
 * search across composed and decomposed spellings, repair of broken UTF-8, and trimming.
 */
#include "rules/text.h"

#include <gtest/gtest.h>

namespace pelkon::text {
namespace {

TEST(Text, KleinFolgtUnicodeOhneGebietsschema) {
  EXPECT_EQ(klein("ÄÖÜ Straße İ"), "äöü straße i̇");
  EXPECT_EQ(klein("TERMINAL"), "terminal");
}

TEST(Text, ZaehltNutzerzeichen) {
  EXPECT_EQ(laenge(""), 0u);
  EXPECT_EQ(laenge("abc"), 3u);
  // Six code points, two for each of the three visible characters.
  EXPECT_EQ(laenge("👍🏽🇩🇪e\u0301"), 3u);  // emoji with modifier, flag, decomposed é
  EXPECT_EQ(zeichen("a👍🏽").back(), "👍🏽");
}

TEST(Text, KanonischGleicheSchreibweisenSindGleich) {
  EXPECT_TRUE(enthaelt("Schlu\u0308sselbund", "lüssel"));
  EXPECT_TRUE(enthaelt("Schlüsselbund", "u\u0308ssel"));
  EXPECT_FALSE(enthaelt("Schlusselbund", "üssel"));
}

TEST(Text, UngueltigesUtf8StuerztNicht) {
  std::string kaputt = "a\xff\xfe" "b\xc3";
  EXPECT_FALSE(gueltigesUtf8(kaputt));
  EXPECT_TRUE(gueltigesUtf8("äb"));
  EXPECT_GT(laenge(kaputt), 0u);
  EXPECT_FALSE(klein(kaputt).empty());
  // Each of the three broken bytes gets its own U+FFFD; the letters between them stay.
  EXPECT_EQ(gueltig(kaputt), "a\uFFFD\uFFFDb\uFFFD");
  EXPECT_EQ(gueltig("äb"), "äb");
}

TEST(Text, TrimmtNurDieGenanntenZeichen) {
  EXPECT_EQ(trimme(" \t\n a b \u00a0", istLeerzeichen), "a b");
  EXPECT_EQ(trimme("", istLeerzeichen), "");
  // The emoji needs a surrogate pair in UTF-16, so 1 + 2 = 3.
  EXPECT_EQ(utf16Laenge("a😀"), 3);
}

}  // namespace
}  // namespace pelkon::text
