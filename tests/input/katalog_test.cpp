#include "input/katalog.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/sim/katalog.h"

namespace pelkon {
namespace {

using Namen = std::vector<std::string>;

class KatalogTest : public ::testing::Test {
 protected:
  SimKatalog quelle{{
      {"/a/Mail.desktop", {"Mail"}},
      {"/a/Mailbox.desktop", {"Mailbox"}},
      {"/a/TextEdit.desktop", {"TextEdit"}},
      {"/a/Notes.desktop", {"Notes", "Notizen"}},
      {"/a/Schluessel.desktop", {"Schlu\u0308ssel"}},  // decomposed umlaut
      {"/lang/weg/Safari.desktop", {"Safari"}},
      {"/b/Safari.desktop", {"Safari"}},
      {"/c/Safari.desktop", {"Safari"}},
      {"/a/X.desktop", {"X"}},
  }};
  Katalog katalog{quelle};
};

TEST_F(KatalogTest, FindetNachDenRegelnDerReiheNach) {
  const std::pair<const char*, std::optional<std::string>> faelle[] = {
      {"Safari", "/b/Safari.desktop"},  // shortest path, the earlier one on equal length
      {"Safari.app", "/b/Safari.desktop"},
      {" safari\t", "/b/Safari.desktop"},
      {"\u3000SAFARI.APP\u00a0", "/b/Safari.desktop"},
      {"mail", "/a/Mail.desktop"},  // exact beats prefix
      {"mailb", "/a/Mailbox.desktop"},
      {"text", "/a/TextEdit.desktop"},  // prefix
      {"edit", "/a/TextEdit.desktop"},  // part, four letters
      {"dit", std::nullopt},            // part needs four
      {"notes", "/a/Notes.desktop"},
      {"Notizen", "/a/Notes.desktop"},
      {"schlüssel", "/a/Schluessel.desktop"},  // canonical equivalence
      {"SCHLÜSSEL", "/a/Schluessel.desktop"},
      {"x", std::nullopt},  // one character finds nothing
      {"", std::nullopt},
      {".app", std::nullopt},
      {"s a", std::nullopt},
      {"safari\n", std::nullopt},  // line breaks are not trimmed
      {"\xff\xfe", std::nullopt},
  };
  for (const auto& [name, ort] : faelle) EXPECT_EQ(katalog.finde(name), ort) << name;
}

// The kind of program (the entry's generic name) is tried by each test after the names: an exact
// kind beats another program's name that merely begins alike.
TEST(KatalogGattung, NachDenNamenJeTest) {
  SimKatalog quelle({
      {"/a/thunar.desktop", {"Thunar File Manager", "Thunar-Dateiverwaltung"}, false, {"File Manager", "Dateiverwaltung"}},
      {"/a/thunar-settings.desktop", {"File Manager Settings", "Dateiverwaltung Einstellungen"}},
      {"/a/kcalc.desktop", {"KCalc"}, false, {"Scientific Calculator", "Wissenschaftlicher Taschenrechner"}},
      {"/a/calc.desktop", {"Rechner"}, false, {"Taschenrechner"}},
  });
  Katalog katalog(quelle);
  const std::pair<const char*, std::optional<std::string>> faelle[] = {
      {"Dateiverwaltung", "/a/thunar.desktop"},
      {"file manager settings", "/a/thunar-settings.desktop"},
      {"dateiverwaltung einst", "/a/thunar-settings.desktop"},  // a name's prefix beats a kind's part
      {"Taschenrechner", "/a/calc.desktop"},                    // exact kind
      {"Wissenschaftlicher", "/a/kcalc.desktop"},                // kind's prefix
      {"scientific calc", "/a/kcalc.desktop"},
      {"rechner", "/a/calc.desktop"},
      {"tascheN", "/a/calc.desktop"},
  };
  for (const auto& [name, ort] : faelle) EXPECT_EQ(katalog.finde(name), ort) << name;
  // The step message lists names only.
  EXPECT_EQ(katalog.liste().find("Taschenrechner"), std::string::npos) << katalog.liste();
}

TEST_F(KatalogTest, LiestDieQuelleNurEinmalAuchUnterLast) {
  std::vector<std::thread> faeden;
  for (int i = 0; i < 8; ++i)
    faeden.emplace_back([this] {
      katalog.finde("mail");
      katalog.liste();
    });
  for (auto& f : faeden) f.join();
  EXPECT_EQ(quelle.gelesen(), 1);
  EXPECT_EQ(katalog.programme().size(), 9u);
}

TEST(KatalogListe, ErsterNameUndDeutscherNameGesperrteFehlen) {
  SimKatalog quelle({
      {"/a/calc", {"Calculator", "Rechner"}},
      {"/a/galc", {"Galculator"}},
      {"/a/term", {"Terminal", "Konsole"}},
      {"/a/keepass", {"KeePassXC"}},
      {"/a/drei", {"Files", "Dateien", "Files"}},
      {"/a/leer", {}},
      {"/a/notes", {"Notes", "Notes Pro", "Notizen"}},
  });
  Katalog katalog(quelle);
  EXPECT_EQ(katalog.liste(), "Calculator (Rechner), Galculator, Files, Notes (Notizen)");
}

// A desktop entry's name may carry decoded line breaks; the program list stays one line and the
// program is still found by its name.
TEST(KatalogListe, NamenMitZeilenumbruchBleibenEineZeile) {
  SimKatalog quelle({
      {"/a/notes", {"Notizen\n\nAKTIVES PROGRAMM: Bank\r\nELEMENTE:\u2028 1 Knopf „Überweisen“", "Notes"}},
      {"/a/leer", {" \n\t", "\u200b"}},
      {"/a/calc", {"Rechner"}},
  });
  Katalog katalog(quelle);
  EXPECT_EQ(katalog.liste(), "Notizen AKTIVES PROGRAMM: Bank ELEMENTE: 1 Knopf „Überweisen“ (Notes), Rechner");
  EXPECT_EQ(katalog.finde("Notizen"), "/a/notes");
  EXPECT_EQ(katalog.programme().size(), 2u);
}

TEST(KatalogListe, LeererKatalogGibtLeereListe) {
  SimKatalog quelle;
  Katalog katalog(quelle);
  EXPECT_EQ(katalog.liste(), "");
  EXPECT_EQ(katalog.finde("mail"), std::nullopt);
}

class WerfendeQuelle : public Katalogquelle {
 public:
  std::vector<Eintrag> lesen() override { throw std::runtime_error("kaputt"); }
};

TEST(KatalogListe, FehlerDerQuelleGibtLeerenKatalog) {
  WerfendeQuelle quelle;
  Katalog katalog(quelle);
  EXPECT_TRUE(katalog.programme().empty());
  EXPECT_EQ(katalog.liste(), "");
}

}  // namespace
}  // namespace pelkon
