// Lines out of a stream that arrives in arbitrary pieces.

#include "model/zeilen.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelkon {
namespace {

// Feeds `stueck` pieces and takes every line as soon as it is complete.
std::vector<std::string> zeilen(Zeilenpuffer& p, const std::vector<std::string>& stuecke) {
  std::vector<std::string> z;
  for (const auto& s : stuecke) {
    p.fuegeAn(s);
    while (auto zeile = p.naechste()) z.push_back(*zeile);
  }
  return z;
}

// i and j cut the stream into three pieces at every possible pair of positions. Pieces may be
// empty, and some cuts fall between the two bytes of the "ö".
TEST(Zeilenpuffer, JedeTeilungGibtDieselbenZeilenUndDenselbenRest) {
  const std::string strom = "eins\n\nzw\xc3\xb6i\n{\"a\":1}\nrest";
  const std::vector<std::string> erwartet = {"eins", "", "zw\xc3\xb6i", "{\"a\":1}"};
  for (size_t i = 0; i <= strom.size(); ++i)
    for (size_t j = i; j <= strom.size(); ++j) {
      Zeilenpuffer p(100);
      EXPECT_EQ(zeilen(p, {strom.substr(0, i), strom.substr(i, j - i), strom.substr(j)}), erwartet) << i << " " << j;
      EXPECT_EQ(p.rest(), "rest");
    }
}

// With a limit of 4, the finished nine-byte line does not count. The unfinished "1234" is exactly
// at the limit and still allowed; the "5" makes it five bytes and too long. After leere() the
// buffer takes lines again.
TEST(Zeilenpuffer, NurDieUnfertigeZeileZaehltFuerDieGrenze) {
  Zeilenpuffer p(4);
  EXPECT_EQ(zeilen(p, {"123456789\n12", "34"}), std::vector<std::string>{"123456789"});
  EXPECT_FALSE(p.uebervoll());
  zeilen(p, {"5"});
  EXPECT_TRUE(p.uebervoll());
  p.leere();
  EXPECT_FALSE(p.uebervoll());
  EXPECT_EQ(zeilen(p, {"ab\n"}), std::vector<std::string>{"ab"});
}

// The line has 23890 bytes and arrives in 3413 pieces of at most seven, far below the limit of 1
// << 20. Its newline comes only with the last piece.
TEST(Zeilenpuffer, EineLangeZeileInKleinenStueckenBleibtGanz) {
  Zeilenpuffer p(1 << 20);
  std::string lang;
  for (int i = 0; i < 5000; ++i) lang += std::to_string(i) + ",";
  std::vector<std::string> stuecke;
  for (size_t i = 0; i < lang.size(); i += 7) stuecke.push_back(lang.substr(i, 7));
  stuecke.push_back("\nnoch");
  EXPECT_EQ(zeilen(p, stuecke), std::vector<std::string>{lang});
  EXPECT_EQ(p.rest(), "noch");
}

}  // namespace
}  // namespace pelkon
