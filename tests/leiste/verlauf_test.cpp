// What the runs did, in the bar: the steps behind their button, and the session's goals on Up and Down.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <QTest>

#include "buehne.h"

namespace pelkon::leiste {
namespace {

using P = Zustand::Phase;

void taste(Buehne& b, Qt::Key k) {
  QTest::keyClick(b.fenster.get(), k);
  b.ruhe();
}

TEST(LeisteVerlauf, AufUndAbHolenDieZieleDerSitzungZurueck) {
  Buehne b;
  b.z.ziele = {"öffne rechner", "rechne 12 mal 5"};
  b.ruhe(100);
  b.modell.setzeText("halb getippt");
  b.ruhe();
  const std::pair<Qt::Key, std::string> schritte[] = {
      {Qt::Key_Up, "rechne 12 mal 5"}, {Qt::Key_Up, "öffne rechner"}, {Qt::Key_Up, "öffne rechner"},
      {Qt::Key_Down, "rechne 12 mal 5"}, {Qt::Key_Down, "halb getippt"}, {Qt::Key_Down, "halb getippt"},
  };
  for (const auto& [k, text] : schritte) {
    taste(b, k);
    EXPECT_EQ(b.z.text(), text);
    EXPECT_EQ(b.item("feld")->property("text").toString().toStdString(), text);
  }
  // Typing leaves the leafing: Up starts again from the newest goal.
  taste(b, Qt::Key_Up);
  taste(b, Qt::Key_Up);
  QTest::keyClick(b.fenster.get(), Qt::Key_X);
  b.ruhe();
  taste(b, Qt::Key_Up);
  EXPECT_EQ(b.z.text(), "rechne 12 mal 5");
  taste(b, Qt::Key_Down);
  EXPECT_EQ(b.z.text(), "öffne rechnerx");
}

TEST(LeisteVerlauf, DieSchritteStehenHinterIhremKnopf) {
  Buehne b;
  QQuickItem* knopf = b.item("schritteKnopf");
  ASSERT_NE(knopf, nullptr);
  EXPECT_FALSE(knopf->isVisible());  // before the first run there is nothing to show

  b.z.vorige = {"öffne rechner", "1. Galculator geöffnet"};
  b.z.schritte = {"rechne 12 mal 5", "1. „12*5“ in „aktives Feld“ geschrieben und Eingabe gedrückt"};
  b.z.text = "rechne 12 mal 5";
  b.z.meldung = "12 mal 5 ist 60.";
  b.z.phase = P::fertig;
  b.ruhe(100);
  ASSERT_TRUE(knopf->isVisible());
  QQuickItem* liste = b.item("schritte");
  ASSERT_NE(liste, nullptr);
  EXPECT_FALSE(liste->isVisible());
  const int zu = b.bild().height();
  // A screen reader presses it as a button.
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(knopf);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text(QAccessible::Name), "Schritte zeigen");
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  b.ruhe(100);
  EXPECT_TRUE(liste->isVisible());
  EXPECT_EQ(liste->property("text").toString().toStdString(),
            "Ziel „rechne 12 mal 5“\n1. „12*5“ in „aktives Feld“ geschrieben und Eingabe gedrückt\n\n"
            "Davor „öffne rechner“\n1. Galculator geöffnet");
  EXPECT_GT(b.bild().height(), zu);
  // A run without steps yet says so; a question hides the list.
  b.z.vorige = {};
  b.z.schritte = {"lösche alles"};
  b.z.phase = P::arbeitet;
  b.ruhe(100);
  EXPECT_EQ(liste->property("text").toString().toStdString(), "Ziel „lösche alles“: noch kein Schritt");
  b.z.phase = P::fragt;
  b.z.meldung = "Löschen?";
  b.ruhe(100);
  EXPECT_FALSE(knopf->isVisible());
}

}  // namespace
}  // namespace pelkon::leiste
