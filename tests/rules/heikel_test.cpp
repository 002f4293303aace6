#include "rules/heikel.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace pelkon {
namespace {

TEST(Heikel, MusterWortgetreu) {
  EXPECT_TRUE(heikelMuster().starts_with("send|absch(ick|ließ)|lösch|delet|entfern|"));
  // In the regex \border\b is a word boundary, the word order and a second boundary, not the word
  // border. That is why Order counts and Reorder does not.
  EXPECT_NE(heikelMuster().find(R"(|\border\b|bezahl|zahlung|\bzahlen|\bpay|)"), std::string_view::npos);
  EXPECT_NE(heikelMuster().find(R"(|\bpost(en|e)?\b|)"), std::string_view::npos);
  EXPECT_TRUE(heikelMuster().ends_with("|beenden|quit|ausschalten|neustart|restart|shut"));
  // The size counts bytes, and each umlaut or ß takes two in UTF-8. Whoever adds a word has to
  // change this number and the full text below together.
  EXPECT_EQ(heikelMuster().size(), 515u);
  // Pinned as a whole: a typo anywhere in it would let a sensitive word through.
  EXPECT_EQ(heikelMuster(),
            "send|absch(ick|ließ)|lösch|delet|entfern|remov|papierkorb|trash|leeren|kauf|buy|purchas|bestell|"
            "\\border\\b|bezahl|zahlung|\\bzahlen|\\bpay|überweis|abonn|subscri|\\bpost(en|e)?\\b|veröffentl|publish|"
            "teilen|share|antwort|reply|weiterleit|forward|anruf|\\bcall|abmeld|log ?out|sign ?out|install|zustimm|"
            "akzept|accept|agree|erlaub|allow|bestätig|confirm|überschreib|replac|zurücksetz|reset|beitret|join|"
            "einladen|invite|anmeld|registr|sign ?(in|up)|log ?in|abbuch|kündig|beenden|quit|ausschalten|neustart|"
            "restart|shut");
}

struct Wortlaut {
  const char* text;
  bool heikel;
};

TEST(Heikel, Wortlaute) {
  // The near misses test the boundaries: Anzahlen fails because zahlen needs a word start before
  // it, while bezahlen matches through bezahl. Poster fails because post, poste and posten must
  // end at a word boundary.
  const Wortlaut faelle[] = {
      {"Senden", true},           {"absenden", true},        {"Jetzt kaufen", true}, {"In den Papierkorb legen", true},
      {"Abmelden", true},         {"Log out", true},         {"logout", true},       {"Install", true},
      {"Bestätigen", true},       {"BESTÄTIGEN", true},      {"Löschen", true},      {"LÖSCHEN", true},
      {"Order", true},            {"Reorder", false},        {"Zahlen", true},       {"Anzahlen", false},
      {"bezahlen", true},         {"Call", true},            {"Recall", false},      {"Post", true},
      {"Posten", true},           {"Poste", true},           {"Poster", false},      {"Postfach", false},
      {"Signin", true},           {"Sign up", true},         {"Abschließen", true},  {"Pay now", true},
      {"Repay", false},           {"Öffnen", false},         {"Speichern", false},   {"Suchen", false},
      {"", false},                {"Neustart", true},        {"Shutdown", true},     {"Beenden", true},
      // Decomposed umlauts, as some pages and programs deliver them, are the same words.
      {"Lo\u0308schen", true},   {"Besta\u0308tigen", true}, {"U\u0308berweisen", true}, {"Vero\u0308ffentlichen", true},
      {"ku\u0308ndigen", true},  {"O\u0308ffnen", false},
  };
  for (const auto& f : faelle) EXPECT_EQ(istHeikel(f.text), f.heikel) << f.text;
}

// What a reader sees as a sensitive word is one, however the program spells it: invisible characters
// inside it, no-break spaces, full-width and compatibility forms, dotted and dotless i, umlauts written
// out, a reordering that shows the letters in another order than they are stored, and look-alike letters of
// other scripts.
TEST(Heikel, WasDerNutzerLiest) {
  const Wortlaut faelle[] = {
      {"Lö\u00ADschen", true},                   {"Konto lö\u200Bschen", true},
      {"Sen\u200Dden", true},                    {"L\u2060ö\uFEFFschen", true},
      {"Log\u00A0out", true},                    {"Sign\u202Fin", true},
      {"\uFF24\uFF45\uFF4C\uFF45\uFF54\uFF45", true},  // full-width Delete
      {"Ｌöｓｃｈｅｎ", true},                     {"Ｓｅｎｄ", true},
      {"\u0130NSTALL", true},                    {"\u0131nstall", true},
      {"ABSCHLIESSEN", true},                     {"ABSCHLIE\u1E9EEN", true},
      {"Loeschen", true},                         {"BESTAETIGEN", true},
      {"Ueberweisen", true},                      {"Kuendigen", true},
      {"Zuruecksetzen", true},                    {"Veroeffentlichen", true},
      {"\u202Enehcsöl\u202C", true},            {"\u202Ednes\u202C", true},
      {"Konto \u2067\u202Enehcsöl\u2069", true}, {"\u202Etuo gol\u202C", true},
      {"\u202EnehcsöL\u202C", true},
      // Letters of other scripts that look like Latin ones: a Cyrillic с, е, о, а, a Greek ο.
      {"Lös\u0441hen", true},                    {"B\u0435zahlen", true},
      {"\u041Erder", true},                      {"K\u0430ufen", true},
      {"Ab\u03BFnnieren", true},                 {"L\u0441\u0308schen", false},
      {"\u202Enehcs\u04E7L\u202C", true},
      // Harmless words stay harmless in every form.
      {"Ｓｐｅｉｃｈｅｒｎ", false},               {"Spei\u00ADchern", false},
      {"Oeffnen", false},                         {"Poesie", false},
      {"\u202Enrets\u202C", false},              {"Mo\u0308bel", false},
      {"\u05E9\u05DC\u05D5\u05DD", false},     {"Sto\u00DFen", false},
      {"\u0405\u0440\u0435ichern", false},       {"\u041E\u0442\u043A\u0440\u044B\u0442\u044C", false},
  };
  for (const auto& f : faelle) EXPECT_EQ(istHeikel(f.text), f.heikel) << f.text;
}

// Commands that name a terminal hand it what they carry: they ask too, in any spelling.
TEST(Heikel, NenntEinTerminal) {
  const Wortlaut faelle[] = {
      {"Extras > An Terminal weitergeben", true}, {"Tools > Pipe to Terminal", true}, {"Konsole anzeigen", true},
      {"Run in Console", true},                   {"Open Shell Here", true},           {"Kommandozeile", true},
      {"T\u0435rminal", true},                   {"Datei > Speichern", false},        {"Shellfish", false},
  };
  for (const auto& f : faelle) EXPECT_EQ(nenntTerminal(f.text), f.heikel) << f.text;
}

TEST(Heikel, UngueltigesUtf8StuerztNicht) {
  // A stray byte before the word and a cut-off two-byte character after it must not hide the word
  // between them.
  EXPECT_TRUE(istHeikel("\xff senden \xc3"));
  EXPECT_FALSE(istHeikel("\xff\xfe"));
}

TEST(Heikel, NeunTasten) {
  EXPECT_EQ(heikleTasten(), (std::set<std::string>{"cmd+q", "cmd+delete", "cmd+backspace", "cmd+shift+delete", "cmd+shift+q",
                                                   "cmd+enter", "cmd+return", "cmd+shift+d", "ctrl+enter"}));
}

// Command and control press the same key here, so both spellings of a sensitive combination count.
TEST(Heikel, TastenInBeidenSchreibweisen) {
  // The pinned set holds cmd+q but not ctrl+q, so a plain lookup of the given text is not enough.
  // Both modifiers together count as one, so cmd+ctrl+q is still cmd+q.
  for (const char* k : {"cmd+q", "ctrl+q", "ctrl+shift+q", "cmd+enter", "ctrl+enter", "ctrl+return", "ctrl+backspace",
                        "ctrl+shift+delete", "ctrl+shift+d", "cmd+ctrl+q", "ctrl+cmd+enter"})
    EXPECT_TRUE(istHeikleTaste(k)) << k;
  // An additional alt makes a different combination, and a text without a final key, such as ctrl+
  // or cmd+shift+ctrl, is none.
  for (const char* k : {"cmd+n", "ctrl+n", "q", "enter", "shift+q", "alt+q", "cmd+alt+q", "cmd+shift+ctrl", "", "+", "ctrl+"})
    EXPECT_FALSE(istHeikleTaste(k)) << k;
}

TEST(Passt, GrossKleinNachWunsch) {
  EXPECT_TRUE(passt("wo|wie", "WIE geht das"));
  // The third argument asks for exact case; without it case is ignored, for umlauts too.
  EXPECT_FALSE(passt("wo|wie", "WIE geht das", true));
  EXPECT_TRUE(passt("^Hilfe", "Hilfe > Über", true));
  EXPECT_FALSE(passt("^Hilfe", "Ablage > Hilfe", true));
  EXPECT_TRUE(passt("thunderbird|firefox", "Mozilla Firefox"));
  EXPECT_TRUE(passt("ä", "Ä"));
}

TEST(Passt, UngueltigesMusterPasstNie) {
  // The pattern would match if it were taken literally, so this also shows that a broken pattern
  // is not retried as plain text.
  EXPECT_FALSE(passt("(", "("));
  EXPECT_FALSE(passt("[", ""));
}

TEST(Passt, GleichzeitigAusVielenFaeden) {
  std::vector<std::thread> faeden;
  std::atomic<int> fehler{0};
  for (int f = 0; f < 8; ++f)
    faeden.emplace_back([&, f] {
      for (int i = 0; i < 300; ++i) {
        if (!passt("senden|mail", "E-Mail senden " + std::to_string(i))) ++fehler;
        if (passt("ABC", "abc", true)) ++fehler;
        // The shift by f gives the threads different patterns in the same round: at i = 5 thread 0
        // uses muster5 and thread 3 uses muster8. Over the loop 40 patterns come round again and
        // again.
        if (!passt("muster" + std::to_string((i + f) % 40), "ein muster" + std::to_string((i + f) % 40))) ++fehler;
        if (!istHeikel("Löschen")) ++fehler;
      }
    });
  for (auto& t : faeden) t.join();
  EXPECT_EQ(fehler, 0);
}

}  // namespace
}  // namespace pelkon
