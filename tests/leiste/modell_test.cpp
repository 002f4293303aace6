/*
 * Drives LeisteModell over a real Zustand with Mitschrift as a controller that merely records, and
 * without a window. Changes to the state reach the model only when the event loop turns, so the
 * first test assigns, pumps the events and then compares, with a signal spy counting the
 * announcements. Writing text back and switching the colours take effect at once and need no
 * pumping.
 */
#include "shell/leiste/modell.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "buehne.h"

namespace pelkon::leiste {
namespace {

using P = Zustand::Phase;

TEST(LeisteModell, LiestNachDerLetztenZuweisungEinesZugesAllesAufEinmal) {
  Zustand z;
  Mitschrift s;
  LeisteModell m(z, s);
  QSignalSpy spy(&m, &LeisteModell::geaendert);
  z.text = "rechne";
  z.meldung = "Schaut hin …";
  z.phase = P::arbeitet;
  z.programm = "Galculator";
  z.rechtFehlt = true;
  // Nothing is read inside the signal: the values are not stored yet.
  EXPECT_EQ(m.phase(), 0);
  EXPECT_EQ(spy.count(), 0);
  QCoreApplication::processEvents();
  // Five assignments give one signal: the first one queues a read and the others are picked up by
  // it.
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(m.text(), "rechne");
  EXPECT_EQ(m.meldung(), "Schaut hin …");
  EXPECT_EQ(m.phase(), static_cast<int>(P::arbeitet));
  EXPECT_EQ(m.programm(), "Galculator");
  EXPECT_TRUE(m.rechtFehlt());
  EXPECT_TRUE(m.laeuft());
  // The missing permission decides the second line even though a run with a message is active.
  EXPECT_EQ(m.zweite(), static_cast<int>(Zweite::recht));
}

TEST(LeisteModell, SchreibtNurDenTextZurueck) {
  Zustand z;
  z.meldung = "bleibt";
  Mitschrift s;
  LeisteModell m(z, s);
  m.setzeText("öffne „Rechner“");
  EXPECT_EQ(z.text(), "öffne „Rechner“");
  EXPECT_EQ(z.meldung(), "bleibt");
  EXPECT_EQ(z.phase(), P::eingabe);
}

TEST(LeisteModell, FarbenHellUndDunkel) {
  Zustand z;
  Mitschrift s;
  LeisteModell m(z, s);
  QSignalSpy spy(&m, &LeisteModell::umgebungGeaendert);
  EXPECT_EQ(m.grund(), QColor(0xF6, 0xF5, 0xF1));
  EXPECT_EQ(m.orange(), QColor(0xD9, 0x57, 0x2B));
  m.setzeUmgebung(true, false);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(m.grund(), QColor(0x18, 0x18, 0x16));
  EXPECT_EQ(m.flaeche(), QColor(0x2A, 0x29, 0x27));
  EXPECT_EQ(m.tinte(), QColor(0xED, 0xED, 0xEA));
  EXPECT_EQ(m.leise(), QColor(0xA9, 0xA9, 0xA3));
  EXPECT_EQ(m.orange(), QColor(0xFF, 0x8A, 0x5C));
}

}  // namespace
}  // namespace pelkon::leiste
