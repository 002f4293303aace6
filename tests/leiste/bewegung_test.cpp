// What the bar draws over time and space: the level ring animates only where the desktop allows motion, and
// the status line in place of the field is held to three lines.
#include <gtest/gtest.h>

#include <QQuickItem>

#include "buehne.h"

namespace pelkon::leiste {
namespace {

using P = Zustand::Phase;

TEST(LeisteBewegung, DerPegelringSpringtNurBeiRuhigerBewegung) {
  for (const bool ruhig : {false, true}) {
    SCOPED_TRACE(ruhig ? "ruhig" : "bewegt");
    Buehne b;
    b.modell.setzeUmgebung(false, ruhig);
    b.z.phase = P::hoert;
    b.z.pegel = 0.0;
    b.ruhe(200);
    QQuickItem* ring = b.item("pegelring");
    ASSERT_NE(ring, nullptr);
    EXPECT_DOUBLE_EQ(ring->width(), 44 + 2);
    b.z.pegel = 1.0;
    b.ruhe();
    // The ease-out takes 0.1 s; without motion the ring is at its new width at once.
    if (ruhig)
      EXPECT_DOUBLE_EQ(ring->width(), 44 + 12);
    else
      EXPECT_LT(ring->width(), 44 + 12);
    b.ruhe(300);
    EXPECT_DOUBLE_EQ(ring->width(), 44 + 12);
  }
}

TEST(LeisteBewegung, DieStatuszeileHatHoechstensDreiZeilen) {
  Buehne b;
  std::string lang;
  for (int i = 0; i < 60; ++i) lang += "wort" + std::to_string(i) + " ";
  b.z.text = lang;
  b.z.phase = P::arbeitet;
  b.ruhe(100);
  QQuickItem* zeile = b.item("zeile");
  ASSERT_NE(zeile, nullptr);
  EXPECT_EQ(zeile->property("lineCount").toInt(), 3);
  EXPECT_TRUE(zeile->property("truncated").toBool());
  EXPECT_LE(zeile->height(), 3 * 18 * 1.5);
}

}  // namespace
}  // namespace pelkon::leiste
