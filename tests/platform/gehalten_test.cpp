#include "platform/linux/tasten/gehalten.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pelkon {
namespace {

// Records what went out; a code in `kaputt` fails to go down.
struct Leitung {
  std::vector<std::string> gesendet;
  std::set<uint32_t> kaputt;
  GehalteneTasten::Sender sender() {
    return [this](uint32_t c, bool runter) {
      gesendet.push_back((runter ? "+" : "-") + std::to_string(c));
      return !(runter && kaputt.count(c));
    };
  }
};

TEST(GehalteneTasten, GehtModifikatorenZuerstRunterUndZuletztHoch) {
  Leitung l;
  GehalteneTasten t(l.sender());
  ASSERT_TRUE(t.halte(7, 36, {29, 42, 28}));
  EXPECT_EQ(t.lass(7, 36), std::optional<bool>(true));
  EXPECT_EQ(l.gesendet, (std::vector<std::string>{"+29", "+42", "+28", "-28", "-42", "-29"}));
  // Released once: a second release holds nothing.
  EXPECT_EQ(t.lass(7, 36), std::nullopt);
}

TEST(GehalteneTasten, EinFehlschlagLaesstLosWasUntenIst) {
  Leitung l;
  l.kaputt = {28};
  GehalteneTasten t(l.sender());
  EXPECT_FALSE(t.halte(7, 36, {29, 42, 28}));
  EXPECT_EQ(l.gesendet, (std::vector<std::string>{"+29", "+42", "+28", "-42", "-29"}));
  EXPECT_EQ(t.lass(7, 36), std::nullopt);
}

TEST(GehalteneTasten, LassAlleLaesstJedeGehalteneTasteLos) {
  Leitung l;
  GehalteneTasten t(l.sender());
  ASSERT_TRUE(t.halte(7, 36, {29, 28}));
  ASSERT_TRUE(t.halte(8, 49, {57}));
  t.lassAlle();
  std::multiset<std::string> hoch;
  for (auto& s : l.gesendet)
    if (s[0] == '-') hoch.insert(s);
  EXPECT_EQ(hoch, (std::multiset<std::string>{"-29", "-28", "-57"}));
  EXPECT_EQ(t.lass(7, 36), std::nullopt);
}

// The same key for another program is another held key.
TEST(GehalteneTasten, HaeltJeProgrammUndTaste) {
  Leitung l;
  GehalteneTasten t(l.sender());
  ASSERT_TRUE(t.halte(7, 36, {28}));
  EXPECT_EQ(t.lass(8, 36), std::nullopt);
  EXPECT_EQ(t.lass(7, 36), std::optional<bool>(true));
}

}  // namespace
}  // namespace pelkon
