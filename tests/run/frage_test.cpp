/*
 * Pins the message that a step puts before the model, letter by letter. A simulated catalogue
 * supplies the program list and a fixed time the date, while goal, screen text and history come in
 * as plain arguments. The functions under test are static members of Lauf, so no run is started.
 */
#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include <regex>

#include "platform/sim/katalog.h"
#include "run/lauf.h"

namespace pelkon {
namespace {

using namespace std::chrono;

class FrageTest : public ::testing::Test {
 protected:
  // The date is shown in ICU's default time zone; without this the expected hours would depend on
  // the machine.
  static void SetUpTestSuite() { icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Europe/Berlin")); }

  // 3 March 2025, 14:05 in Berlin (CET).
  const system_clock::time_point jetzt = sys_days{2025y / March / 3} + 13h + 5min;
  // Terminal and 1Password are there to be left out: the expected list names the two calculators
  // alone.
  SimKatalog quelle{{{"/a/calc.desktop", {"Calculator", "Rechner"}}, {"/a/galc.desktop", {"Galculator"}},
                     {"/a/term.desktop", {"Terminal"}}, {"/a/pw.desktop", {"1Password"}}}};
  Katalog katalog{quelle};
};

TEST_F(FrageTest, DatumDeutschVollMitKurzerZeit) {
  EXPECT_EQ(Lauf::datum(jetzt), "Montag, 3. März 2025 um 14:05");
  // 22:30 UTC is 00:30 in summer time, so day and weekday move on as well.
  EXPECT_EQ(Lauf::datum(sys_days{2025y / July / 20} + 22h + 30min), "Montag, 21. Juli 2025 um 00:30");  // CEST
}

TEST_F(FrageTest, NachrichtHatGenauDenAufbau) {
  EXPECT_EQ(Lauf::frage(katalog, jetzt, "was steht hier?", "Kein Programm aktiv.", {}),
            "PROGRAMME AUF DIESEM RECHNER: Calculator (Rechner), Galculator\n"
            "DATUM: Montag, 3. März 2025 um 14:05\n"
            "\n"
            "Kein Programm aktiv.\n"
            "\n"
            "BISHER ERLEDIGT:\n"
            "noch nichts\n"
            "\n"
            "ZIEL DES NUTZERS: was steht hier?\n"
            "Welche Aktionen jetzt?");
}

TEST_F(FrageTest, NurDieLetztenVierzehnVerlaufszeilen) {
  std::vector<std::string> verlauf;
  for (int i = 1; i <= 20; ++i) verlauf.push_back("Zeile " + std::to_string(i));
  const std::string s = Lauf::frage(katalog, jetzt, "z", "B", verlauf);
  std::string erwartet = "BISHER ERLEDIGT:\n";
  // Of 20 lines the last 14 remain, 7 to 20, with no line break after the last.
  for (int i = 7; i <= 20; ++i) erwartet += "Zeile " + std::to_string(i) + (i < 20 ? "\n" : "");
  erwartet += "\n\nZIEL DES NUTZERS: z\nWelche Aktionen jetzt?";
  EXPECT_TRUE(s.ends_with(erwartet)) << s;
  EXPECT_EQ(s.find("Zeile 6\n"), std::string::npos);

  verlauf.resize(3);
  EXPECT_NE(Lauf::frage(katalog, jetzt, "z", "B", verlauf).find("BISHER ERLEDIGT:\nZeile 1\nZeile 2\nZeile 3\n\nZIEL"),
            std::string::npos);
}

TEST_F(FrageTest, LeererKatalogGibtLeereProgrammliste) {
  SimKatalog leer;
  Katalog k(leer);
  EXPECT_TRUE(Lauf::frage(k, jetzt, "", "B", {}).starts_with("PROGRAMME AUF DIESEM RECHNER: \nDATUM: "));
  EXPECT_EQ(Lauf::liste(k), "");
  // Compares addresses: the catalogue's own list is handed out, not a copy.
  EXPECT_EQ(&Lauf::liste(katalog), &katalog.liste());
}

}  // namespace
}  // namespace pelkon
