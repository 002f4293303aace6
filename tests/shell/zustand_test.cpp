#include "shell/zustand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelkon {
namespace {

using Phase = Zustand::Phase;

TEST(Zustand, BeginntLeerInDerEingabe) {
  Zustand z;
  EXPECT_EQ(z.phase, Phase::eingabe);
  EXPECT_EQ(z.text, "");
  EXPECT_EQ(z.meldung, "");
  EXPECT_EQ(z.programm, "");
  EXPECT_EQ(z.pegel(), 0.0);
  EXPECT_FALSE(z.rechtFehlt());
  EXPECT_EQ(static_cast<int>(Phase::fertig), 5);
}

TEST(Zustand, JedeZuweisungMeldetSichVorDemSpeichern) {
  Zustand z;
  z.meldung = "alt";
  std::vector<std::string> gesehen;  // what a subscriber sees while it is told
  auto abo = z.abonniere([&] { gesehen.push_back(z.meldung()); });

  z.meldung = "alt";  // the same value still signals
  z.text = "ziel";
  z.meldung = "neu";
  z.phase = Phase::arbeitet;
  z.programm = "Notizen";
  z.rechtFehlt = true;
  EXPECT_EQ(gesehen, (std::vector<std::string>{"alt", "alt", "alt", "neu", "neu", "neu"}));
  // After the last signal every value is stored.
  EXPECT_EQ(z.text, "ziel");
  EXPECT_EQ(z.meldung, "neu");
  EXPECT_EQ(z.phase, Phase::arbeitet);
  EXPECT_EQ(z.programm, "Notizen");
  EXPECT_TRUE(z.rechtFehlt());
}

TEST(Zustand, DasAboEndetMitSeinemGriff) {
  Zustand z;
  int a = 0, b = 0;
  auto erstes = z.abonniere([&] { ++a; });
  {
    auto zweites = z.abonniere([&] { ++b; });
    z.pegel = 0.5;
  }
  z.pegel = 0.73;
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  // Replacing a handle ends the subscription it held.
  erstes = z.abonniere([&] { b += 10; });
  z.phase = Phase::eingabe;
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 11);
  // The level keeps its last value whatever the phase.
  EXPECT_EQ(z.pegel(), 0.73);
}

}  // namespace
}  // namespace pelkon
