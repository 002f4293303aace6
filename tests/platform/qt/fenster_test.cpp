/*
 * Exercises the Qt window layer through the shared object `qt`: work posted between threads,
 * timers, the ring around an element, the panel and the list of screens. Posted work, timers and
 * size changes are delivered by the event loop, so the tests pump it themselves with drehe(). The
 * windows are reached as their Qt classes, by a cast or through the beiLeiste() hook, so that
 * flags, mask and geometry can be checked directly.
 */
#include "fenster_test.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <thread>

namespace pelkon {
namespace {

using namespace std::chrono_literals;

// Runs the main loop until `fertig` holds or `ms` have passed.
bool drehe(const std::function<bool()>& fertig, int ms = 2000) {
  QElapsedTimer t;
  t.start();
  while (!fertig() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return fertig();
}

TEST(QtFenster, PostVonAnderenFaedenLaeuftInReihenfolgeAufDemHauptfaden) {
  std::vector<int> reihe;
  std::vector<std::thread::id> wo;
  std::thread([&] {
    for (int i = 0; i < 50; ++i)
      qt->post([&, i] {
        // `i` is captured by value because the loop has moved on by the time this runs. The
        // vectors need no lock, as the callbacks run on the main thread.
        reihe.push_back(i);
        wo.push_back(std::this_thread::get_id());
      });
  }).join();
  ASSERT_TRUE(drehe([&] { return reihe.size() == 50; }));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(reihe[i], i);
  for (auto id : wo) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(QtFenster, WeckerEinmalImmerUndAbbestellt) {
  int einmal = 0, immer = 0, weg = 0;
  QElapsedTimer t;
  t.start();
  qint64 nach = 0;
  auto w1 = qt->einmal(30ms, [&] {
    ++einmal;
    nach = t.elapsed();
  });
  std::unique_ptr<Wecker> w2;
  // The handle is declared beforehand because the callback uses it. After the third run it stops
  // itself, although 200 ms would leave room for more.
  w2 = qt->immer(10ms, [&] {
    if (++immer == 3) w2->stopp();  // a timer stopping itself from inside
  });
  auto w3 = qt->einmal(20ms, [&] { ++weg; });
  w3.reset();  // dropped: never fires
  std::unique_ptr<Wecker> w4;
  int selbst = 0;
  w4 = qt->einmal(5ms, [&] {
    ++selbst;
    // Destroys the timer while its own callback is still running, which the implementation has to
    // survive.
    w4.reset();  // a timer dropping its own handle
  });
  // The condition never holds, so the loop runs for the full 200 ms.
  drehe([] { return false; }, 200);
  EXPECT_EQ(einmal, 1);
  EXPECT_GE(nach, 30);
  EXPECT_EQ(immer, 3);
  EXPECT_EQ(weg, 0);
  EXPECT_EQ(selbst, 1);
  EXPECT_EQ(w4, nullptr);
}

TEST(QtFenster, RingLaesstKlicksDurchUndZeigtNurDenUmriss) {
  auto ring = qt->ring({94, 674, 62, 32}, 14, 3);
  auto* w = dynamic_cast<QWindow*>(ring.get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->geometry(), QRect(94, 674, 62, 32));
  EXPECT_TRUE(w->isVisible());
  const auto f = w->flags();
  for (auto flag : {Qt::WindowTransparentForInput, Qt::X11BypassWindowManagerHint, Qt::FramelessWindowHint,
                    Qt::WindowStaysOnTopHint})
    EXPECT_TRUE(f.testFlag(flag)) << flag;
  // Mask coordinates are relative to the window: x = 60 lies just inside its width of 62.
  const QRegion maske = w->mask();
  EXPECT_TRUE(maske.contains(QPoint(31, 1)));    // the top edge
  EXPECT_TRUE(maske.contains(QPoint(60, 16)));   // the right edge
  EXPECT_FALSE(maske.contains(QPoint(31, 16)));  // the element inside stays uncovered
  EXPECT_FALSE(maske.contains(QPoint(0, 0)));    // outside the rounded corner
  ring->verstecke();
  EXPECT_FALSE(w->isVisible());
}

TEST(QtFenster, PanelOhneAktivierungMitInhaltUndGroesse) {
  QQuickView* gefuellt = nullptr;
  // The hook has to be set before leiste(), which hands over the view while building the panel. It
  // is cleared afterwards because it refers to a local variable.
  qt->beiLeiste([&](QQuickView& v) { gefuellt = &v; });
  auto panel = qt->leiste({628, 150});
  qt->beiLeiste(nullptr);
  ASSERT_NE(gefuellt, nullptr);
  EXPECT_FALSE(panel->sichtbar());
  const auto f = gefuellt->flags();
  EXPECT_TRUE(f.testFlag(Qt::Tool) && f.testFlag(Qt::FramelessWindowHint) && f.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(f.testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(gefuellt->property("_q_showWithoutActivating").toBool());
  int groessen = 0;
  panel->beiGroesse([&] { ++groessen; });
  panel->setzeUrsprung({406, 65});
  panel->zeige();
  EXPECT_TRUE(panel->sichtbar());
  EXPECT_EQ(panel->rahmen(), (Rechteck{406, 65, 628, 150}));
  gefuellt->resize(628, 200);
  EXPECT_TRUE(drehe([&] { return groessen >= 1; }));
  panel->verstecke();
  EXPECT_FALSE(panel->sichtbar());
}

TEST(QtFenster, BildschirmeMitSichtbaremRahmen) {
  auto b = qt->bildschirme();
  ASSERT_FALSE(b.empty());
  EXPECT_GT(b.front().rahmen.breite, 0);
  EXPECT_LE(b.front().sichtbar.hoehe, b.front().rahmen.hoehe);
}

}  // namespace
}  // namespace pelkon
