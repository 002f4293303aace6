#include "platform/escmarke.h"

#include <gtest/gtest.h>

namespace pelkon {
namespace {

using namespace std::chrono_literals;
const EscMarke::Zeitpunkt t0{};

TEST(EscMarke, EinGesendetesEscIstEigenesGenauEinmal) {
  EscMarke m;
  m.gesendet(t0);
  EXPECT_TRUE(m.eigenes(true, t0 + 10ms));
  // The same device again: now someone else typed it.
  EXPECT_FALSE(m.eigenes(true, t0 + 20ms));
  EXPECT_EQ(m.offen(t0 + 20ms), 0);
}

TEST(EscMarke, EscVonDerEchtenTastaturStopptImmer) {
  EscMarke m;
  m.gesendet(t0);
  EXPECT_FALSE(m.eigenes(false, t0 + 1ms));
  // The count is untouched, so Pelkon's own Esc that follows is still recognised.
  EXPECT_EQ(m.offen(t0 + 1ms), 1);
  EXPECT_TRUE(m.eigenes(true, t0 + 2ms));
}

TEST(EscMarke, SynthetischesEscOhneEigenesIstFremd) {
  EscMarke m;
  EXPECT_FALSE(m.eigenes(true, t0));
}

TEST(EscMarke, MehrereGesendeteWerdenEinzelnAbgezaehlt) {
  EscMarke m;
  m.gesendet(t0);
  m.gesendet(t0 + 1ms);
  EXPECT_TRUE(m.eigenes(true, t0 + 5ms));
  EXPECT_TRUE(m.eigenes(true, t0 + 6ms));
  EXPECT_FALSE(m.eigenes(true, t0 + 7ms));
}

TEST(EscMarke, NieGesehenesEscVerfaellt) {
  EscMarke m;
  m.gesendet(t0);
  m.gesendet(t0 + 1500ms);
  // The first is too old to be the one seen now; only the second still counts.
  EXPECT_EQ(m.offen(t0 + EscMarke::verfall + 1ms), 1);
  EXPECT_TRUE(m.eigenes(true, t0 + 2500ms));
  EXPECT_FALSE(m.eigenes(true, t0 + 2600ms));
}

}  // namespace
}  // namespace pelkon
