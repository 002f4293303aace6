/*
 * Feeds hand-set states to ansicht() and compares what it derives for the bar: the kind of second
 * row, the status line, whether something is running, and the hint. The first test runs a table in
 * which each row changes a default Zustand through its own small function, so a row names just the
 * fields that matter to it. The second test covers the wording of the hint, which the table leaves
 * out. Nothing is drawn, so no window or event loop is needed.
 */
#include "shell/leiste/ansicht.h"

#include <gtest/gtest.h>

#include <functional>

namespace pelkon::leiste {
namespace {

using P = Zustand::Phase;
const std::string fest = "Alt+⇧+Leertaste halten zum Sprechen, Esc schließt";

// The rows fix who wins the second row: a missing permission beats both question and message, and
// a message beats the hint. Without a message, fertig and hoert leave the row out instead of
// falling back to the hint.
TEST(Ansicht, ZweiteZeileStatuszeileUndLaufen) {
  struct Fall {
    const char* was;
    std::function<void(Zustand&)> stelle;
    Zweite zweite;
    std::string zeile;
    bool laeuft;
  };
  const Fall faelle[] = {
      {"frisch: Hinweis", [](Zustand&) {}, Zweite::hinweis, "", false},
      {"Recht fehlt schlägt Frage und Meldung",
       [](Zustand& z) {
         z.phase = P::fragt;
         z.meldung = "Senden?";
         z.rechtFehlt = true;
       },
       Zweite::recht, "", false},
      {"Recht fehlt auch in der Eingabe", [](Zustand& z) { z.rechtFehlt = true; }, Zweite::recht, "", false},
      {"Frage ohne Meldung ist trotzdem die Frage", [](Zustand& z) { z.phase = P::fragt; }, Zweite::frage, "", false},
      {"Meldung beim Arbeiten",
       [](Zustand& z) {
         z.text = "rechne";
         z.phase = P::arbeitet;
         z.meldung = "Schaut hin …";
       },
       Zweite::meldung, "rechne", true},
      {"Meldung schlägt Hinweis in der Eingabe", [](Zustand& z) { z.meldung = "Kein Mikrofon."; }, Zweite::meldung,
       "", false},
      {"fertig ohne Meldung: keine zweite Zeile", [](Zustand& z) { z.phase = P::fertig; }, Zweite::keine, "", false},
      {"hört ohne Text", [](Zustand& z) { z.phase = P::hoert; }, Zweite::keine, "Ich höre zu …", false},
      {"hört mit Text zeigt den Text",
       [](Zustand& z) {
         z.phase = P::hoert;
         z.text = "alt";
       },
       Zweite::keine, "alt", false},
      {"schreibt ab läuft", [](Zustand& z) { z.phase = P::schreibtAb; }, Zweite::keine, "Schreibt mit …", true},
      {"arbeitet ohne Text", [](Zustand& z) { z.phase = P::arbeitet; }, Zweite::keine, "", true},
      {"fragt läuft nicht", [](Zustand& z) { z.phase = P::fragt; }, Zweite::frage, "", false},
  };
  for (const auto& f : faelle) {
    Zustand z;
    f.stelle(z);
    const Ansicht a = ansicht(z);
    EXPECT_EQ(a.zweite, f.zweite) << f.was;
    EXPECT_EQ(a.zeile, f.zeile) << f.was;
    EXPECT_EQ(a.laeuft, f.laeuft) << f.was;
  }
}

TEST(Ansicht, HinweisMitUndOhneProgramm) {
  Zustand z;
  EXPECT_EQ(ansicht(z).hinweis, fest);
  z.programm = "Notizen";
  EXPECT_EQ(ansicht(z).hinweis, "Sieht Notizen. " + fest);
}

}  // namespace
}  // namespace pelkon::leiste
