/*
 * Checks the text that Bild::beschreibung makes of a snapshot filled by hand, with no desktop
 * involved: a program line, a window line, numbered elements and then the menu commands. Small
 * builders supply elements and commands with null handles, because rendering needs just their
 * roles, names, values and paths. The string handed to beschreibung is the goal, whose words
 * decide which commands come first. Where the full text would be too long to spell out, the tests
 * count the command lines instead.
 */
#include <gtest/gtest.h>

#include "screen/bild.h"

namespace pelkon {
namespace {

Teil teil(Rolle rolle, std::string name = "", std::string wert = "", bool aktiv = false) {
  return Teil{nullptr, rolle, std::move(name), std::move(wert), {}, aktiv, {}, {}};
}

std::vector<Befehl> befehle(std::initializer_list<const char*> pfade) {
  std::vector<Befehl> r;
  for (const char* p : pfade) r.push_back({nullptr, p});
  return r;
}

std::vector<Teil> knoepfe(int n) { return std::vector<Teil>(static_cast<size_t>(n), teil(Rolle::knopf)); }

std::vector<Befehl> nummeriert(int n) {
  std::vector<Befehl> r;
  for (int i = 1; i <= n; ++i) r.push_back({nullptr, "Menü > Punkt " + std::to_string(i)});
  return r;
}

// The listing ends without a line break, so the commands number one more than the breaks after the
// heading: "A\nB" holds one break and counts 2. Without the heading the result is 0.
size_t menuezeilen(const std::string& listing) {
  const auto kopf = listing.find("\nMENÜBEFEHLE:\n");
  if (kopf == std::string::npos) return 0;
  size_t n = 1;
  for (size_t i = kopf + std::string("\nMENÜBEFEHLE:\n").size(); i < listing.size(); ++i) n += listing[i] == '\n';
  return n;
}

TEST(Beschreibung, ElementzeilenMitNameWertUndFokus) {
  // Blanks and line breaks in the title shrink to one blank, or to nothing at its end, so the
  // window stays on one line. With no commands the MENÜBEFEHLE heading is left out.
  Bild b("Notizen", "Meine  Notizen\n", {teil(Rolle::knopf, "Neue Notiz"), teil(Rolle::aufklappknopf, "Schriftgröße"),
                                          teil(Rolle::text, "", "Der Bus 33 fährt um 14:10 ab Bismarckplatz"),
                                          teil(Rolle::textfeld), teil(Rolle::textbereich, "Inhalt", "Milch", true)},
         {}, 42);
  EXPECT_EQ(b.beschreibung("irgendwas"),
            "AKTIVES PROGRAMM: Notizen\n"
            "FENSTER: Meine Notizen\n"
            "ELEMENTE:\n"
            "1 Knopf „Neue Notiz“\n"
            "2 Menüknopf „Schriftgröße“\n"
            "3 Text = Der Bus 33 fährt um 14:10 ab Bismarckplatz\n"
            "4 Feld\n"
            "5 Textfeld „Inhalt“ = Milch [aktiv]");
}

TEST(Beschreibung, FenstertitelWirdGekuerztLeererBleibtStehen) {
  const std::string lang(150, 'x');
  EXPECT_EQ(Bild("P", lang, {teil(Rolle::knopf)}, {}, 1).beschreibung(""),
            "AKTIVES PROGRAMM: P\nFENSTER: " + std::string(100, 'x') + "…\nELEMENTE:\n1 Knopf");
  // An empty title keeps its line while there is an element to list; the hint about opening a
  // window replaces the title when there is none.
  EXPECT_EQ(Bild("P", "", {teil(Rolle::knopf)}, {}, 1).beschreibung(""), "AKTIVES PROGRAMM: P\nFENSTER: \nELEMENTE:\n1 Knopf");
}

TEST(Beschreibung, GesperrtesProgrammIstEineZeile) {
  Bild b("Terminal", "x", {teil(Rolle::knopf, "Senden")}, befehle({"Ablage > Neu"}), 1);
  EXPECT_EQ(b.beschreibung("neu"), "AKTIVES PROGRAMM: Terminal (gesperrt, darf nicht gesteuert werden)");
}

TEST(Beschreibung, GesperrtWennIrgendeinNameGesperrtIst) {
  Bild b("Rechner", "x", {teil(Rolle::knopf)}, {}, 1);
  EXPECT_FALSE(b.istGesperrt());
  // The name arrives after construction, so the lock must be worked out from namen at the time of
  // the call, while the line still shows app.
  b.namen.push_back("gnome-terminal-server");
  EXPECT_TRUE(b.istGesperrt());
  EXPECT_EQ(b.beschreibung(""), "AKTIVES PROGRAMM: Rechner (gesperrt, darf nicht gesteuert werden)");
}

TEST(Beschreibung, OhneElementeUndMenue) {
  EXPECT_EQ(Bild("P", "Titel", {}, {}, 1).beschreibung("x"),
            "AKTIVES PROGRAMM: P\nFENSTER: keins lesbar. Erst eins öffnen, z. B. mit einem Menübefehl\nELEMENTE:\n");
}

TEST(Beschreibung, OhneElementeAberMitMenue) {
  EXPECT_EQ(Bild("P", "", {}, befehle({"Ablage > Neu", "Ablage > Öffnen …"}), 1).beschreibung(""),
            "AKTIVES PROGRAMM: P\nFENSTER: keins lesbar. Erst eins öffnen, z. B. mit einem Menübefehl\nELEMENTE:\n"
            "\nMENÜBEFEHLE:\nAblage > Neu\nAblage > Öffnen …");
  EXPECT_EQ(menuezeilen(Bild("P", "", {}, nummeriert(300), 1).beschreibung("")), 160u);
}

TEST(Beschreibung, ZielwoerterZuerstAusschlussNurFuerDenRest) {
  // Goal words of four letters or more match regardless of case and are taken first, even from a
  // menu that is otherwise left out: LESEZEICHEN brings in both bookmark commands. The rest follow
  // in menu order without history, bookmarks, services and recent documents.
  const auto menue = befehle({"Ablage > Neues Fenster", "Verlauf > Gestern", "Lesezeichen > Alle Lesezeichen",
                              "Ablage > Benutzte Dokumente > a.txt", "Bearbeiten > Kopieren", "Dienste > Tippen",
                              "Fenster > Zoomen", "Ablage > Open Recent > b.txt", "Chronik > Heute", "Bookmarks > X",
                              "History > Y", "Services > Z", "Lesezeichen > Neu anlegen"});
  const Bild b("P", "F", {teil(Rolle::knopf)}, menue, 1);

  EXPECT_EQ(b.beschreibung("Öffne meine LESEZEICHEN bitte"),
            "AKTIVES PROGRAMM: P\nFENSTER: F\nELEMENTE:\n1 Knopf\nMENÜBEFEHLE:\n"
            "Lesezeichen > Alle Lesezeichen\nLesezeichen > Neu anlegen\n"
            "Ablage > Neues Fenster\nBearbeiten > Kopieren\nFenster > Zoomen");
  // No word of four letters: menu order minus the excluded menus.
  EXPECT_EQ(b.beschreibung("neu zu ab"),
            "AKTIVES PROGRAMM: P\nFENSTER: F\nELEMENTE:\n1 Knopf\nMENÜBEFEHLE:\n"
            "Ablage > Neues Fenster\nBearbeiten > Kopieren\nFenster > Zoomen");
  // The exclusion is case-sensitive.
  EXPECT_NE(Bild("P", "F", {}, befehle({"Ansicht > verlauf zeigen"}), 1).beschreibung("").find("verlauf zeigen"),
            std::string::npos);
}

// The expected counts follow 160 minus half the elements, rounded down, with 40 as the floor: 100
// elements leave 160 - 50 = 110, 239 leave 160 - 119 = 41, and 260 would leave 30 but get 40.
TEST(Beschreibung, MenueGrenzeSinktMitDerZahlDerElemente) {
  struct Fall {
    int elemente;
    size_t zeilen;
  } faelle[] = {{0, 160}, {1, 160}, {100, 110}, {239, 41}, {240, 40}, {241, 40}, {242, 40}, {260, 40}};
  for (const auto& f : faelle)
    EXPECT_EQ(menuezeilen(Bild("P", "F", knoepfe(f.elemente), nummeriert(300), 1).beschreibung("")), f.zeilen)
        << f.elemente;
  EXPECT_EQ(menuezeilen(Bild("P", "F", knoepfe(100), nummeriert(7), 1).beschreibung("")), 7u);
}

}  // namespace
}  // namespace pelkon
