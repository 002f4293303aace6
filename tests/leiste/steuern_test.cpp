// The bar's controls: clicks, keys and the accessibility press action each reach the controller once.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "buehne.h"

namespace pelkon::leiste {
namespace {

using P = Zustand::Phase;
using Rufe = std::vector<std::string>;

// Points in the window: margin 24, inset 14 and half of a 44-point button, 22, put the row's
// centre and the microphone at 60 and the right button at 24 + 14 + 552 - 22 = 568. The sums hold
// with the margin on, as Buehne leaves it.
constexpr int knopfY = 24 + 14 + 22;
const QPoint mikro(24 + 14 + 22, knopfY), rechts(24 + 14 + 552 - 22, knopfY);

// Runs the event loop once after the click, so the caller can read the recorded calls straight
// away.
void klick(Buehne& b, QPoint p) {
  QTest::mouseClick(b.fenster.get(), Qt::LeftButton, {}, p);
  b.ruhe();
}

// Every item of the bar that presents itself as a button, by its accessible name.
std::map<std::string, QAccessibleInterface*> knoepfe(Buehne& b) {
  // Keyed by name, so the result is sorted and two buttons of the same name would show up as one.
  // The interfaces belong to Qt and stay usable only as long as the items of this bar live.
  std::map<std::string, QAccessibleInterface*> da;
  for (auto* item : b.fenster->rootObject()->findChildren<QQuickItem*>()) {
    // Controls that do not fit the current phase can stay in the object tree while hidden; without
    // this check they would count as buttons the user has.
    if (!item->isVisible()) continue;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
    if (a && a->role() == QAccessible::Button) da[a->text(QAccessible::Name).toStdString()] = a;
  }
  return da;
}

TEST(LeisteSteuern, KlicksAufDieKnoepfeDerHauptzeile) {
  struct Fall {
    const char* was;
    P phase;
    QPoint wo;
    Rufe rufe;
  };
  // The last case clicks 20 right of and 20 above the centre. That is within 22 on each axis, so
  // inside the button's square, but about 28 from the centre and so outside a circle of radius 22.
  const Fall faelle[] = {
      {"Schließen", P::eingabe, rechts, {"zu"}},
      {"Stoppen beim Arbeiten", P::arbeitet, rechts, {"stopp"}},
      {"Stoppen bei der Frage", P::fragt, rechts, {"stopp"}},
      {"Schließen nach dem Ende", P::fertig, rechts, {"zu"}},
      {"Mikrofon", P::eingabe, mikro, {"mikro"}},
      {"Mikrofon beim Zuhören", P::hoert, mikro, {"mikro"}},
      {"Mikrofon gesperrt, solange etwas läuft", P::arbeitet, mikro, {}},
      {"Mikrofon gesperrt beim Abschreiben", P::schreibtAb, mikro, {}},
      // The corner of the button's square lies outside its circle.
      {"neben dem Kreis", P::eingabe, rechts + QPoint(20, -20), {}},
  };
  for (const auto& f : faelle) {
    Buehne b;
    b.z.phase = f.phase;
    b.ruhe(150);
    klick(b, f.wo);
    // Comparing the whole list also catches a call made twice or one made by a neighbouring
    // control. An empty list means that the click must have no effect.
    EXPECT_EQ(b.s.rufe, f.rufe) << f.was;
  }
}

TEST(LeisteSteuern, TastenDerLeiste) {
  struct Fall {
    const char* was;
    P phase;
    Qt::Key taste;
    Qt::KeyboardModifiers mit;
    Rufe rufe;
  };
  // Enter on the number pad is a key of its own in Qt and brings the keypad modifier along, so a
  // shortcut bound to Return with Ctrl alone would miss it.
  const Fall faelle[] = {
      {"Esc in der Eingabe", P::eingabe, Qt::Key_Escape, {}, {"esc"}},
      {"Esc bei der Frage", P::fragt, Qt::Key_Escape, {}, {"esc"}},
      {"Strg+Return bei der Frage", P::fragt, Qt::Key_Return, Qt::ControlModifier, {"ja"}},
      {"Strg+Enter bei der Frage", P::fragt, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, {"ja"}},
      {"Strg+Return sonst nicht", P::arbeitet, Qt::Key_Return, Qt::ControlModifier, {}},
      // The hidden field must not start the old goal again.
      {"Return nach dem Ende", P::fertig, Qt::Key_Return, {}, {}},
      {"Return beim Arbeiten", P::arbeitet, Qt::Key_Return, {}, {}},
  };
  for (const auto& f : faelle) {
    Buehne b;
    b.z.phase = f.phase;
    // Set in each phase, not just for the question: the case with Ctrl+Return while working shows
    // that the phase decides whether there is something to answer, not the presence of a message.
    b.z.meldung = "Senden?";
    b.ruhe(50);
    QTest::keyClick(b.fenster.get(), f.taste, f.mit);
    b.ruhe();
    EXPECT_EQ(b.s.rufe, f.rufe) << f.was;
  }
}

TEST(LeisteSteuern, GetippterTextLandetImZustandUndReturnStartet) {
  Buehne b;
  b.fenster->requestActivate();
  b.ruhe(50);
  for (char c : std::string("rechne 2+2")) QTest::keyClick(b.fenster.get(), c);
  b.ruhe();
  // start() takes no argument, so the typed goal must already be in the state when Return arrives.
  EXPECT_EQ(b.z.text(), "rechne 2+2");
  QTest::keyClick(b.fenster.get(), Qt::Key_Return);
  b.ruhe();
  // One entry in the list also shows that typing itself called nothing.
  EXPECT_EQ(b.s.rufe, Rufe{"start"});
  // The field follows the state when someone else writes it (a transcript, the bar opening).
  b.z.text = "";
  b.ruhe();
  EXPECT_EQ(b.item("feld")->property("text").toString(), "");
}

TEST(LeisteSteuern, KapselnDerFrageUndDesRechts) {
  struct Fall {
    std::function<void(Zustand&)> stelle;
    QString titel;
    Rufe rufe;
  };
  const Fall faelle[] = {
      {[](Zustand& z) { z.phase = P::fragt; }, "Nein", {"nein"}},
      {[](Zustand& z) { z.phase = P::fragt; }, "Ja  Strg+↩", {"ja"}},
      {[](Zustand& z) { z.rechtFehlt = true; }, "Bedienungshilfen einschalten", {"rechtHolen"}},
  };
  for (const auto& f : faelle) {
    Buehne b;
    f.stelle(b.z);
    b.ruhe(50);
    auto da = knoepfe(b);
    // Must stop the test here: for an unknown name, operator[] below would insert a null pointer
    // and rect() would be called on it.
    ASSERT_TRUE(da.count(f.titel.toStdString())) << f.titel.toStdString();
    QRect r = da[f.titel.toStdString()]->rect();
    // Accessibility rectangles are in screen coordinates, while the click needs window
    // coordinates. Taking the place from there keeps the test free of the width of the labels.
    klick(b, b.fenster->mapFromGlobal(r.center()));
    EXPECT_EQ(b.s.rufe, f.rufe) << f.titel.toStdString();
  }
}

TEST(LeisteSteuern, JederKnopfHatSeinenNamenUndDieDrueckAktion) {
  // An empty call stands for a button that is present but must do nothing when pressed, like the
  // microphone while the bar works.
  struct Fall {
    std::function<void(Zustand&)> stelle;
    std::map<std::string, std::string> knopfRuf;  // accessible name → call
  };
  const Fall faelle[] = {
      {[](Zustand&) {}, {{"Sprechen", "mikro"}, {"Schließen", "zu"}}},
      {[](Zustand& z) { z.phase = P::hoert; }, {{"Aufnahme beenden", "mikro"}, {"Schließen", "zu"}}},
      {[](Zustand& z) { z.phase = P::arbeitet; }, {{"Sprechen", ""}, {"Stoppen", "stopp"}}},
      {[](Zustand& z) { z.phase = P::fragt; },
       {{"Sprechen", "mikro"}, {"Stoppen", "stopp"}, {"Nein", "nein"}, {"Ja  Strg+↩", "ja"}}},
      {[](Zustand& z) { z.rechtFehlt = true; },
       {{"Sprechen", "mikro"}, {"Schließen", "zu"}, {"Bedienungshilfen einschalten", "rechtHolen"}}},
  };
  for (const auto& f : faelle) {
    Buehne b;
    f.stelle(b.z);
    b.ruhe(50);
    auto da = knoepfe(b);
    std::vector<std::string> namen;
    for (const auto& [name, a] : da) namen.push_back(name);
    std::vector<std::string> erwartet;
    for (const auto& [name, ruf] : f.knopfRuf) erwartet.push_back(name);
    // Both lists come out of sorted maps, so the layout order plays no part, and a button too many
    // fails just as a missing one does.
    EXPECT_EQ(namen, erwartet);
    for (const auto& [name, ruf] : f.knopfRuf) {
      // A missing name has already failed the comparison above; going on would dereference the
      // null pointer that operator[] inserts.
      if (!da.count(name)) continue;
      // One bar serves all presses of a case. Mitschrift only records and leaves the phase alone,
      // so the buttons found earlier stay valid, but the list has to be emptied before each press.
      b.s.rufe.clear();
      QAccessibleActionInterface* aktion = da[name]->actionInterface();
      ASSERT_NE(aktion, nullptr) << name;
      aktion->doAction(QAccessibleActionInterface::pressAction());
      b.ruhe();
      EXPECT_EQ(b.s.rufe, ruf.empty() ? Rufe{} : Rufe{ruf}) << name;
    }
  }
}

// What the bar shows in words reaches a screen reader too: the status line, the question, the run's messages and
// its result, the hint.
TEST(LeisteSteuern, DieTexteSindFuerBildschirmleserDa) {
  struct Fall {
    const char* was;
    std::function<void(Zustand&)> stelle;
    std::vector<std::string> texte;
  };
  const Fall faelle[] = {
      {"Eingabe",
       [](Zustand& z) { z.programm = "Notizen"; },
       {"Sieht Notizen. Alt+⇧+Leertaste halten zum Sprechen, Esc schließt"}},
      {"Arbeitet",
       [](Zustand& z) {
         z.text = "drück ok";
         z.meldung = "Schaut hin …";
         z.phase = P::arbeitet;
       },
       {"drück ok", "Schaut hin …"}},
      {"Frage",
       [](Zustand& z) {
         z.text = "schick es ab";
         z.meldung = "„Senden“ in Notizen auslösen?";
         z.phase = P::fragt;
       },
       {"schick es ab", "„Senden“ in Notizen auslösen?"}},
      {"Fertig",
       [](Zustand& z) {
         z.text = "schick es ab";
         z.meldung = "Nicht gemacht, du hast abgelehnt.";
         z.phase = P::fertig;
       },
       {"schick es ab", "Nicht gemacht, du hast abgelehnt."}},
  };
  for (const auto& f : faelle) {
    Buehne b;
    f.stelle(b.z);
    b.ruhe(50);
    std::vector<std::string> da;
    for (auto* item : b.fenster->rootObject()->findChildren<QQuickItem*>()) {
      if (!item->isVisible()) continue;
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
      if (a && a->role() == QAccessible::StaticText) da.push_back(a->text(QAccessible::Name).toStdString());
    }
    // The order in the object tree is not part of the promise, so both sides are sorted.
    // Duplicates are kept: a text offered twice, or a hint left over from another phase, fails the
    // case.
    std::sort(da.begin(), da.end());
    auto erwartet = f.texte;
    std::sort(erwartet.begin(), erwartet.end());
    EXPECT_EQ(da, erwartet) << f.was;
  }
}

}  // namespace
}  // namespace pelkon::leiste
