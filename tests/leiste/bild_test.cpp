// The bar as drawn: offscreen grabs of each phase, read back by pixels.
#include <gtest/gtest.h>

#include "buehne.h"
#include "szenen.h"

namespace pelkon::leiste {
namespace {

using P = Zustand::Phase;

bool nah(QColor a, QColor b, int um = 24) {
  return std::abs(a.red() - b.red()) <= um && std::abs(a.green() - b.green()) <= um &&
         std::abs(a.blue() - b.blue()) <= um;
}
std::string farbe(QColor c) { return c.name().toStdString(); }

// Landmarks: the body starts at 24,24; the main row's buttons are centred 22 points into the
// 14-point inset, the microphone on the left and the stop or close button on the right.
constexpr int mikroX = 24 + 14 + 22, knopfY = 24 + 14 + 22, rechtsX = 24 + 14 + 552 - 22;

TEST(LeisteBild, JedeSzeneIst628BreitMitDurchsichtigemRandUndGrundImKoerper) {
  for (bool dunkel : {false, true}) {
    for (const auto& szene : szenen()) {
      Buehne b(dunkel);
      ASSERT_TRUE(b.geladen);
      szene.stelle(b.z);
      QImage bild = b.bild();
      SCOPED_TRACE(szene.name + (dunkel ? " dunkel" : " hell"));
      EXPECT_EQ(bild.width(), 628);
      EXPECT_EQ(QColor(bild.pixel(2, 2)), schluessel);
      EXPECT_EQ(QColor(bild.pixel(625, bild.height() - 3)), schluessel);
      // Inside the body, between the microphone and the text.
      EXPECT_EQ(QColor(bild.pixel(300, 30)), QColor::fromRgb(grund.fuer(dunkel))) << farbe(bild.pixel(300, 30));
      // The shadow darkens the margin below the body, not above it.
      QColor unter(bild.pixel(314, bild.height() - 18)), ueber(bild.pixel(314, 10));
      EXPECT_LT(unter.green(), 245);
      EXPECT_EQ(ueber, schluessel);
    }
  }
}

// Without a compositor nothing is translucent: no margin, no shadow, the body fills the window to its
// corners, so no pixel shows the background (black on such a desktop).
TEST(LeisteBild, OhneCompositorOhneRandUndOhneSchatten) {
  for (bool dunkel : {false, true}) {
    Buehne b(dunkel);
    b.modell.setzeRand(false);
    QImage bild = b.bild();
    SCOPED_TRACE(dunkel ? "dunkel" : "hell");
    EXPECT_EQ(bild.width(), 580);
    const QColor koerper = QColor::fromRgb(grund.fuer(dunkel));
    for (QPoint p : {QPoint(0, 0), QPoint(579, 0), QPoint(0, bild.height() - 1), QPoint(579, bild.height() - 1),
                     QPoint(290, bild.height() - 1)})
      EXPECT_TRUE(nah(QColor(bild.pixel(p)), koerper, 40)) << p.x() << "," << p.y() << " " << farbe(bild.pixel(p));
  }
}

TEST(LeisteBild, RandOrangeNurWennEtwasLaeuft) {
  struct Fall {
    P phase;
    bool orange;
  };
  for (auto [phase, orangeRand] : {Fall{P::eingabe, false}, Fall{P::arbeitet, true}, Fall{P::schreibtAb, true},
                                   Fall{P::fragt, false}, Fall{P::fertig, false}, Fall{P::hoert, false}}) {
    Buehne b;
    b.z.phase = phase;
    QImage bild = b.bild();
    QColor rand(bild.pixel(24, bild.height() / 2));
    SCOPED_TRACE(static_cast<int>(phase));
    EXPECT_EQ(nah(rand, QColor::fromRgb(orange.hell), 40), orangeRand) << farbe(rand);
  }
}

TEST(LeisteBild, KnoepfeDerHauptzeile) {
  // A point inside each circle but off its glyph.
  auto kreis = [](const QImage& bild, int x) { return QColor(bild.pixel(x - 15, knopfY + 8)); };
  struct Fall {
    P phase;
    Farbe mikro;
    bool stoppKreis;
  };
  for (auto [phase, mikro, stopp] : {Fall{P::eingabe, flaeche, false}, Fall{P::hoert, orange, false},
                                     Fall{P::arbeitet, flaeche, true}, Fall{P::fragt, flaeche, true},
                                     Fall{P::fertig, flaeche, false}}) {
    Buehne b;
    b.z.phase = phase;
    QImage bild = b.bild();
    SCOPED_TRACE(static_cast<int>(phase));
    QColor m = kreis(bild, mikroX);
    if (phase == P::arbeitet)  // dimmed to 40 % over the background
      EXPECT_FALSE(nah(m, QColor::fromRgb(mikro.hell), 4)) << farbe(m);
    else
      EXPECT_TRUE(nah(m, QColor::fromRgb(mikro.hell), 6)) << farbe(m);
    QColor r = kreis(bild, rechtsX);
    EXPECT_TRUE(nah(r, QColor::fromRgb(stopp ? tinte.hell : grund.hell), 6)) << farbe(r);
  }
}

TEST(LeisteBild, HoehenDerZweitenZeile) {
  auto hoehe = [](const std::function<void(Zustand&)>& stelle) {
    Buehne b;
    stelle(b.z);
    return b.bild().height();
  };
  // Margins 48, inset 28, main row 44: the bar without a second row.
  const int ohne = 48 + 28 + 44;
  EXPECT_EQ(hoehe([](Zustand& z) { z.phase = P::fertig; }), ohne);
  EXPECT_EQ(hoehe([](Zustand& z) { z.phase = P::hoert; }), ohne);
  const int hinweis = hoehe([](Zustand&) {});
  EXPECT_GT(hinweis, ohne + 12);
  EXPECT_LT(hinweis, ohne + 12 + 24);  // one line of small text
  // Question and permission blocks: text, then a 44-point button row.
  EXPECT_GE(hoehe([](Zustand& z) { z.phase = P::fragt; z.meldung = "Senden?"; }), ohne + 12 + 14 + 10 + 44);
  // A long message scrolls inside a row of at most 160 points.
  std::string lang;
  for (int i = 0; i < 40; ++i) lang += "Zeile " + std::to_string(i) + "\n";
  EXPECT_EQ(hoehe([&](Zustand& z) { z.phase = P::fertig; z.meldung = lang; }), ohne + 12 + 160);
}

TEST(LeisteBild, FrageZeigtGefuelltesJaRechtsUndNeinDaneben) {
  Buehne b;
  b.z.phase = P::fragt;
  b.z.meldung = "„Senden“ drücken?";
  QImage bild = b.bild();
  // The buttons' row is the last 44 points of the body; "Ja" is the filled capsule at the right edge.
  const int y = bild.height() - 24 - 14 - 22;
  EXPECT_TRUE(nah(QColor(bild.pixel(24 + 14 + 552 - 8, y)), QColor::fromRgb(tinte.hell), 6));
  bool neinGefunden = false;
  for (int x = 300; x < 500; ++x) neinGefunden |= nah(QColor(bild.pixel(x, y - 15)), QColor::fromRgb(flaeche.hell), 2);
  EXPECT_TRUE(neinGefunden);
}

TEST(LeisteBild, TextfarbeDerStatuszeile) {
  // With a goal the line is ink, without one (while listening) it is the quiet colour.
  auto dunkelstes = [](const QImage& bild) {
    int min = 255 * 3;
    for (int x = 92; x < 400; ++x)
      for (int y = knopfY - 10; y < knopfY + 10; ++y) {
        QColor c(bild.pixel(x, y));
        min = std::min(min, c.red() + c.green() + c.blue());
      }
    return min;
  };
  Buehne mitText;
  mitText.z.text = "rechne";
  mitText.z.phase = P::arbeitet;
  Buehne ohneText;
  ohneText.z.phase = P::hoert;
  EXPECT_LT(dunkelstes(mitText.bild()), 3 * 0x40);
  EXPECT_GT(dunkelstes(ohneText.bild()), 3 * 0x50);
}

// Program names, labels and model replies are shown as they are: markup in them must neither hide a word
// of a question nor load anything. Hidden, the marked-up text would draw no ink at all.
TEST(LeisteBild, MarkupAusProgrammUndModellWirdAlsTextGezeigt) {
  const std::string versteckt = "<span style=\"color:transparent\">Konto löschen</span>";
  // Pixels in the text's own colour: markup read as such would draw the hidden words in none.
  auto schrift = [](Farbe farbe, const std::function<void(Zustand&)>& stelle) {
    Buehne b;
    stelle(b.z);
    const QImage bild = b.bild();
    int n = 0;
    for (int y = 0; y < bild.height(); ++y)
      for (int x = 0; x < bild.width(); ++x) n += nah(QColor(bild.pixel(x, y)), QColor::fromRgb(farbe.hell), 40);
    return n;
  };
  struct Fall {
    const char* wo;
    Farbe farbe;
    std::function<void(Zustand&, const std::string&)> stelle;
  } faelle[] = {
      {"Statuszeile", tinte, [](Zustand& z, const std::string& t) { z.phase = P::arbeitet; z.text = t; }},
      {"Frage", tinte, [](Zustand& z, const std::string& t) { z.phase = P::fragt; z.meldung = "„" + t + "“ auslösen?"; }},
      {"Meldung", tinte, [](Zustand& z, const std::string& t) { z.phase = P::fertig; z.meldung = t; }},
      {"Hinweis", leise, [](Zustand& z, const std::string& t) { z.programm = t; }},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.wo);
    const int ohne = schrift(f.farbe, [&](Zustand& z) { f.stelle(z, ""); });
    EXPECT_GT(schrift(f.farbe, [&](Zustand& z) { f.stelle(z, versteckt); }), ohne + 200);
  }
}

}  // namespace
}  // namespace pelkon::leiste
