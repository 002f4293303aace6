// The snapshot: which elements are listed, in which form, and the bounds of the walk.

#include "screen/bild.h"

#include <gtest/gtest.h>

#include <clocale>

#include "platform/sim/sim.h"

namespace pelkon {
namespace {

using namespace std::chrono_literals;

// One listed element as "Rolle|Name|Wert", with "|aktiv" when focused.
std::vector<std::string> zeilen(const Bild& b) {
  std::vector<std::string> r;
  for (const auto& t : b.teile) r.push_back(std::string(t.label()) + "|" + t.name + "|" + t.wert + (t.aktiv ? "|aktiv" : ""));
  return r;
}

std::vector<std::string> pfade(const Bild& b) {
  std::vector<std::string> r;
  for (const auto& m : b.menue) r.push_back(m.pfad);
  return r;
}

// A frame for elements whose place does not matter. It overlaps the windows it is used in and is
// wide enough to be listed; several elements may share it, since overlapping one another hides
// nothing.
const Rechteck r{10, 10, 100, 20};

// One simulated program with one window of 1000 by 800. Googletest builds a new fixture for each
// test, so request counts and the simulated clock start afresh and can be compared with exact
// numbers.
class Schnappschuss : public ::testing::Test {
 protected:
  Schnappschuss() : prog(sim.desktop.programm("Notizen", 50)), fenster(prog.fenster("Liste", {0, 0, 1000, 800})) {}
  Bild lies() { return Bild(sim.plattform, prog.programm()); }
  // Requests of one snapshot that read many attributes at once.
  int mehrfachAnfragen() { return prog.anfragen().liesMehrere; }

  // The order of these members matters: prog is obtained from sim and fenster from prog, and C++
  // initialises members in the order they are declared.
  SimPlattform sim;
  SimProgramm& prog;
  SimElement& fenster;
};

TEST_F(Schnappschuss, BenenntProgrammUndFensterUndFragtJeElementEinmal) {
  prog.weitereNamen({"notes", "notizen-bin"});
  // The group is walked but not listed; its buttons appear as if they stood directly in the
  // window.
  auto& g = fenster.gruppe({0, 0, 500, 500});
  g.knopf("Neu", r);
  g.knopf("Löschen", r);
  fenster.text("Hallo", r);

  Bild b = lies();
  EXPECT_EQ(b.app, "Notizen");
  EXPECT_EQ(b.pid, 50);
  EXPECT_EQ(b.namen, (std::vector<std::string>{"Notizen", "notes", "notizen-bin"}));
  EXPECT_EQ(b.fenster, "Liste");
  EXPECT_EQ(zeilen(b), (std::vector<std::string>{"Knopf|Neu|", "Knopf|Löschen|", "Text||Hallo"}));
  // The listed element must carry the handle of the very button in the tree, because later actions
  // go through that handle and not through the name.
  EXPECT_EQ(b.teile[0].el, g.kinder()[0]->handle());
  EXPECT_EQ(b.teile[0].rahmen, r);
  // Window, group, two buttons, one text: one multi-attribute request each.
  EXPECT_EQ(mehrfachAnfragen(), 5);
  EXPECT_TRUE(prog.manuellGesetzt());
  EXPECT_EQ(prog.zeitlimit(), 0.5);
}

// The placeholder also goes into namen, so that list is not empty for a program without a name,
// and its window is read as usual.
TEST_F(Schnappschuss, ProgrammOhneNamenHeisstFragezeichen) {
  auto& ohne = sim.desktop.programm("", 51);
  ohne.fenster("", {0, 0, 100, 100}).knopf("OK", r);
  Bild b(sim.plattform, ohne.programm());
  EXPECT_EQ(b.app, "?");
  EXPECT_EQ(b.namen, std::vector<std::string>{"?"});
  EXPECT_EQ(zeilen(b), std::vector<std::string>{"Knopf|OK|"});
}

TEST_F(Schnappschuss, ListetNachDenRegelnDerEntscheidung) {
  const std::string lang(300, 'x');
  fenster.knopf("OK", r);
  fenster.knopf("", r).text("Senden", r);  // named after its text; the text is listed as well
  fenster.knopf("", r);                    // nameless and empty
  // A title that is a number instead of text is passed over, and the description supplies the
  // name.
  fenster.kind("AXButton", r, {{Attribut::titel, Zahl{3}}, {Attribut::beschreibung, "Zurück"}});  // mistyped title
  // An empty title does not end the search for a name. The placeholder comes before the help text,
  // so this field is called Suche; the next button has nothing but help and takes that.
  fenster.kind("AXTextField", r, {{Attribut::titel, ""}, {Attribut::platzhalter, "Suche"}, {Attribut::hilfe, "Hilfe"}});
  fenster.kind("AXButton", r, {{Attribut::hilfe, "Nur Hilfe"}});
  fenster.schalter("", r, false);
  fenster.kind("AXSlider", r, {{Attribut::wert, Zahl{0.25}}});
  fenster.kind("AXSlider", r, {{Attribut::wert, Zahl{3}}});
  // Static text is listed by its value alone: the title is dropped and the 300 characters are cut
  // to 220 plus the ellipsis. The empty text after it yields no line.
  fenster.kind("AXStaticText", r, {{Attribut::titel, "ohne Bedeutung"}, {Attribut::wert, lang}});
  fenster.text("", r);
  fenster.kind("AXImage", r);
  fenster.kind("AXImage", r, {{Attribut::beschreibung, "Logo"}});
  // Nameless and empty, the plain field and the text area are still listed, since they can be
  // typed into; the combo box and the search field below are dropped in the same state.
  fenster.feld("", r);
  fenster.kind("AXTextArea", r);
  fenster.kind("AXComboBox", r);
  fenster.kind("AXSearchField", r);
  fenster.knopf("Aus", r).setze(Attribut::aktiv, false);
  fenster.knopf("Vielleicht", r).setze(Attribut::aktiv, "nein");  // not a boolean: enabled
  // Three units of width are too few for the button itself, yet its child is still visited and
  // listed. Being left out of the list does not cut off the subtree.
  fenster.knopf("Winzig", {10, 10, 3, 50}).knopf("Im Winzigen", r);
  fenster.gruppe(r).setze(Attribut::titel, "Gruppe").knopf("In der Gruppe", r);
  // Neither the name nor the value of a password field may show up in the expected lines.
  fenster.passwort("Kennwort", r).setze(Attribut::wert, "geheim");
  fenster.kind("AXLink", r, {{Attribut::titel, std::string(100, 'l')}});
  fenster.kind("AXTextField", r, {{Attribut::wert, lang}});
  auto& aktiv = fenster.feld("Betreff", r).setze(Attribut::wert, "Hallo");
  prog.fokussiere(aktiv);

  // The lines stand in tree order, a parent directly before what is inside it: the button named
  // Senden is followed by its own text.
  const std::vector<std::string> erwartet = {
      "Knopf|OK|",
      "Knopf|Senden|",
      "Text||Senden",
      "Knopf|Zurück|",
      "Feld|Suche|",
      "Knopf|Nur Hilfe|",
      "Schalter||0",
      "Regler||0.25",
      "Regler||3",
      "Text||" + std::string(220, 'x') + "…",
      "Bild|Logo|",
      "Feld||",
      "Textfeld||",
      "Knopf|Vielleicht|",
      "Knopf|Im Winzigen|",
      "Knopf|In der Gruppe|",
      "Link|" + std::string(80, 'l') + "…|",
      "Feld||" + std::string(120, 'x') + "…",
      "Feld|Betreff|Hallo|aktiv",
  };
  EXPECT_EQ(zeilen(lies()), erwartet);
}

// Numbers read as the platform describes them: 16 significant digits, no trailing zeros.
TEST_F(Schnappschuss, ZahlwerteMitSechzehnStellen) {
  // The cases sit at the edges of 16 digits. 0.1 + 0.2 differs from 0.3 only in the 17th digit and
  // so reads 0.3; 1e15 needs 16 digits and is written out, while 1e16 would need 17 and switches
  // to an exponent.
  const std::pair<double, const char*> faelle[] = {
      {0.1 + 0.2, "0.3"},       {1.0 / 3, "0.3333333333333333"}, {1e15, "1000000000000000"},
      {1e16, "1e+16"},          {-2.5, "-2.5"},                  {2.5e-7, "2.5e-07"},
      {123456789.125, "123456789.125"},
  };
  for (const auto& [zahl, _] : faelle) fenster.kind("AXSlider", r, {{Attribut::wert, Zahl{zahl}}});
  // An ASSERT leaves only the lambda, which is enough to keep the loop from indexing past the
  // table when the number of sliders is wrong. Sliders are added in table order, so index i means
  // the same case in both.
  const auto pruefe = [&] {
    const auto b = lies();
    ASSERT_EQ(b.teile.size(), std::size(faelle));
    for (size_t i = 0; i < b.teile.size(); ++i) EXPECT_EQ(b.teile[i].wert, faelle[i].second) << faelle[i].first;
  };
  pruefe();
  // A GUI toolkit sets the process locale from the environment; the decimal point stays a point.
  const std::string vorher = std::setlocale(LC_NUMERIC, nullptr);
  // Where the German locale is not installed, setlocale returns null and the second pass is
  // skipped. The old name was copied into a string because a later setlocale call may overwrite
  // the returned buffer; it is restored so that other tests in the process keep their locale.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    pruefe();
    std::setlocale(LC_NUMERIC, vorher.c_str());
  }
}

TEST_F(Schnappschuss, ZeileHeisstNachIhrenZellenOhneSieEinzelnZuListen) {
  auto& tabelle = fenster.kind("AXTable", {0, 0, 1000, 400});
  auto& zeile = tabelle.zeile({0, 0, 1000, 20});
  zeile.zelle({0, 0, 100, 20}).text("Anna", {0, 0, 100, 20});
  zeile.zelle({100, 0, 100, 20}).text("Berlin", {100, 0, 100, 20});
  auto& dritte = zeile.zelle({200, 0, 100, 20});
  dritte.schalter("Aktiv", {200, 0, 50, 20}, true);
  dritte.knopf("Entfernen", {250, 0, 50, 20});
  // The password cell adds nothing to the row's name, neither its value nor an empty piece between
  // two separators.
  zeile.zelle({300, 0, 100, 20}).passwort("", {300, 0, 100, 20}).setze(Attribut::wert, "geheim");
  // Cell, group, group and text make four levels below the row, the deepest at which a text still
  // counts towards the name.
  zeile.zelle({400, 0, 100, 20}).kind("AXGroup").kind("AXGroup").text("tief", {});
  // A row with its own title does not collect its cells, and the text x inside is not listed by
  // itself either, since it stands in a row.
  tabelle.zeile({0, 20, 1000, 20}).setze(Attribut::titel, "Eigener Name").zelle({0, 20, 100, 20}).text("x", r);

  EXPECT_EQ(zeilen(lies()), (std::vector<std::string>{
                                "Zeile|Anna · Berlin · Aktiv · Entfernen · tief|",
                                "Schalter|Aktiv|1",
                                "Knopf|Entfernen|",
                                "Zeile|Eigener Name|",
                            }));
}

TEST_F(Schnappschuss, KindTextNimmtAchtKinderUndVierEbenen) {
  auto& zeile = fenster.zeile({0, 0, 1000, 20});
  // Ten cells offer a text but the name stops after the eighth, so z8 and z9 are missing from it.
  for (int i = 0; i < 10; ++i) zeile.zelle({}).setze(Attribut::beschreibung, "z" + std::to_string(i));
  auto& knopf = fenster.knopf("", r);
  auto* tiefer = &knopf;
  // Builds a chain of four groups below the button. The upper three carry empty strings, which
  // must not end the search; the fourth holds the text that becomes the name.
  for (int ebene = 0; ebene < 4; ++ebene) {
    tiefer->kind("AXGroup").setze(Attribut::beschreibung, "");
    tiefer->kinder().front()->setze(Attribut::wert, ebene < 3 ? "" : "unten");
    tiefer = tiefer->kinder().front().get();
  }
  auto& zuTief = fenster.knopf("", r);
  tiefer = &zuTief;
  // Here the text sits five levels down, out of reach. The button stays nameless and is not
  // listed, which leaves two parts in the snapshot.
  for (int ebene = 0; ebene < 5; ++ebene) tiefer = &tiefer->kind("AXGroup");
  tiefer->setze(Attribut::wert, "zu tief");

  auto b = lies();
  ASSERT_EQ(b.teile.size(), 2u);
  EXPECT_EQ(b.teile[0].name, "z0 · z1 · z2 · z3 · z4 · z5 · z6 · z7");
  EXPECT_EQ(b.teile[1].name, "unten");
}

TEST_F(Schnappschuss, VerdecktesWirdMitSeinemTeilbaumVerworfen) {
  auto& klein = prog.fenster("Klein", {0, 0, 400, 300});
  prog.fokusFenster(&klein);
  // The row lies below the window's 300 units of height, so it is discarded together with its
  // button.
  klein.zeile({0, 1000, 400, 20}).knopf("Weggescrollt", {0, 1000, 50, 20});
  klein.knopf("Am Rand", {0, 300, 50, 20});     // touches the edge only
  // Spans 380 to 430 across and 290 to 340 down, so a corner of 20 by 10 lies inside the 400 by
  // 300 window, and that is enough.
  klein.knopf("Halb drin", {380, 290, 50, 20});
  // A frame without area says nothing about visibility, so the group is not discarded despite its
  // place and the child is judged by its own frame. In the next line the child's own frame lies
  // outside and it is dropped.
  klein.gruppe({0, 2000, 0, 0}).knopf("Ohne Flaeche darueber", {10, 10, 50, 20});
  klein.gruppe({500, 500, 0, 10}).knopf("Auch draussen", {500, 500, 50, 20});

  EXPECT_EQ(zeilen(lies()), (std::vector<std::string>{"Knopf|Halb drin|", "Knopf|Ohne Flaeche darueber|"}));
}

TEST_F(Schnappschuss, HoechstensVierTausendGepruefte) {
  // Twenty groups with 250 children each make 5020 elements, more than one walk examines, so the
  // button added last is not reached.
  for (int i = 0; i < 20; ++i) {
    auto& g = fenster.gruppe({0, 0, 100, 100});
    for (int k = 0; k < 250; ++k) g.gruppe({0, 0, 100, 100});
  }
  fenster.knopf("Dahinter", r);
  auto b = lies();
  EXPECT_TRUE(b.teile.empty());
  // Each window is walked twice (focused, then the window list) when it yields nothing.
  EXPECT_EQ(mehrfachAnfragen(), 2 * 4000);
}

TEST_F(Schnappschuss, HoechstensZweihundertSechzigGelistete) {
  for (int g = 0; g < 2; ++g) {
    auto& gruppe = fenster.gruppe({0, 0, 500, 500});
    for (int k = 0; k < 200; ++k) gruppe.knopf("K" + std::to_string(g) + "-" + std::to_string(k), r);
  }
  auto b = lies();
  ASSERT_EQ(b.teile.size(), 260u);
  EXPECT_EQ(b.teile.back().name, "K1-59");
  // The window, the first group with its 200 buttons, the second group and 60 of its buttons. The
  // walk stops as soon as the 260th element is listed, without asking about the 261st.
  EXPECT_EQ(mehrfachAnfragen(), 1 + 1 + 200 + 1 + 60);
}

// With the window at level 0, the button named Ebene n is a child of the container at level n - 1.
// Children of level 44 are still visited, which gives Ebene 45; the group beside it is not
// entered.
TEST_F(Schnappschuss, KinderBisEbeneVierundvierzigBesucht) {
  SimElement* eltern = &fenster;
  for (int ebene = 1; ebene <= 50; ++ebene) {
    eltern->knopf("Ebene " + std::to_string(ebene), r);
    eltern = &eltern->gruppe({0, 0, 500, 500});
  }
  auto b = lies();
  ASSERT_EQ(b.teile.size(), 45u);
  EXPECT_EQ(b.teile.back().name, "Ebene 45");
}

TEST_F(Schnappschuss, NurDieErstenDreihundertKinder) {
  // The groups are not listed but use up places among the first 300 children, so K300 is the last
  // one looked at.
  for (int i = 1; i <= 299; ++i) fenster.gruppe(r);
  for (int i = 300; i <= 310; ++i) fenster.knopf("K" + std::to_string(i), r);
  EXPECT_EQ(zeilen(lies()), std::vector<std::string>{"Knopf|K300|"});
}

TEST_F(Schnappschuss, ZeitbudgetBeendetDenGangMitDemBisherGelesenen) {
  prog.antwortzeit(100ms);
  for (int i = 0; i < 40; ++i) fenster.knopf("K" + std::to_string(i), r);
  prog.menueleiste();  // the menu bar costs time as well
  auto vorher = sim.uhr.vergangen();
  auto b = lies();
  // Before each element the deadline is tested: 1.5 s buy 15 requests, the window's included.
  EXPECT_EQ(b.teile.size(), 14u);
  // The bound covers the menu bar too, which is read after the elements have used up their own 1.5
  // s.
  EXPECT_LT(sim.uhr.vergangen() - vorher, 3s);
}

TEST_F(Schnappschuss, ProgrammOhneAntwortKehrtInSeinenGrenzenZurueck) {
  fenster.knopf("OK", r);
  prog.menueleiste().menue("Ablage").eintrag("Neu");
  prog.antwortetNicht();
  auto b = lies();
  EXPECT_TRUE(b.teile.empty());
  EXPECT_TRUE(b.menue.empty());
  EXPECT_EQ(b.app, "Notizen");
  // Value switch, focused window, main window, window list twice, menu bar: 0.5 s each.
  EXPECT_EQ(sim.uhr.vergangen(), 3s);
}

// One program is locked by its main name, the other by a further name alone. The lock has to be
// decided before the first request, or the counters below would not be zero.
TEST_F(Schnappschuss, GesperrtesProgrammWirdNichtGelesen) {
  auto& terminal = sim.desktop.programm("Terminal", 60);
  terminal.fenster("bash", {0, 0, 500, 500}).knopf("OK", r);
  terminal.menueleiste().menue("Shell").eintrag("Neues Fenster");
  auto& getarnt = sim.desktop.programm("Werkzeug", 61).weitereNamen({"xterm"});
  getarnt.fenster("sh", {0, 0, 500, 500}).knopf("OK", r);

  for (auto* p : {&terminal, &getarnt}) {
    Bild b(sim.plattform, p->programm());
    EXPECT_TRUE(b.teile.empty());
    EXPECT_TRUE(b.menue.empty());
    EXPECT_EQ(b.fenster, "");
    // Process id and names are still filled in, so the listing can say which program is locked.
    EXPECT_EQ(b.pid, p->pid());
    EXPECT_EQ(b.namen.front(), p->name());
    EXPECT_EQ(p->anfragen().lies + p->anfragen().liesMehrere + p->anfragen().setze, 0);
  }
}

TEST_F(Schnappschuss, LeeresFokusfensterFuehrtZumZweitenFenster) {
  // A nameless group yields no element, so the focused window counts as empty and the next one is
  // tried; title and elements must then come from the same window.
  fenster.gruppe(r);
  auto& zweites = prog.fenster("Palette", {0, 0, 300, 300});
  zweites.knopf("Pinsel", r);
  auto b = lies();
  EXPECT_EQ(b.fenster, "Palette");
  EXPECT_EQ(zeilen(b), std::vector<std::string>{"Knopf|Pinsel|"});
}

TEST_F(Schnappschuss, FensterwahlFolgtFokusDannHauptDannErstem) {
  auto& zweites = prog.fenster("Zwei", {0, 0, 300, 300});
  auto& drittes = prog.fenster("Drei", {0, 0, 300, 300});
  fenster.knopf("Eins", r);
  zweites.knopf("Zwei", r);
  drittes.knopf("Drei", r);

  prog.fokusFenster(&drittes);
  EXPECT_EQ(lies().fenster, "Drei");
  // Taking the focused window away lets the main window decide, and without that the first of the
  // window list. Each window holds a button, so the first one tried ends the search.
  prog.fokusFenster(nullptr).hauptFenster(&zweites);
  EXPECT_EQ(lies().fenster, "Zwei");
  prog.hauptFenster(nullptr);
  EXPECT_EQ(lies().fenster, "Liste");
}

// When no window yields an element, the title of the last one tried remains; a program without
// windows has an empty title.
TEST_F(Schnappschuss, OhneLesbaresFensterBleibtDerTitelDesLetzten) {
  prog.fenster("Zweites", {0, 0, 300, 300});
  auto b = lies();
  EXPECT_TRUE(b.teile.empty());
  EXPECT_EQ(b.fenster, "Zweites");

  auto& ohne = sim.desktop.programm("Dienst", 70);
  Bild leer(sim.plattform, ohne.programm());
  EXPECT_EQ(leer.fenster, "");
  EXPECT_TRUE(leer.teile.empty());
}

// Entries of a submenu are listed under its title, but the submenu itself is no command, and a
// submenu inside it is neither listed nor entered. A disabled entry is skipped, and so is one
// without the enabled attribute, unlike a window element, whose unreadable flag counts as enabled.
// An empty menu title leaves its place in the path empty.
TEST_F(Schnappschuss, MenueOhneSystemmenueMitEinerEbeneUntermenues) {
  auto& leiste = prog.menueleiste();
  auto& ablage = leiste.menue("Ablage");
  ablage.eintrag("Neu");
  ablage.eintrag("Öffnen…");
  ablage.trenner();
  ablage.eintrag("Drucken").setze(Attribut::aktiv, false);
  ablage.eintrag("Ohne Schalter").entferneAttribut(Attribut::aktiv);
  auto& zuletzt = ablage.untermenue("Zuletzt");
  zuletzt.eintrag("a.txt");
  zuletzt.eintrag("b.txt");
  zuletzt.untermenue("Mehr").eintrag("tief");
  leiste.menue("Bearbeiten").eintrag("Kopieren");
  leiste.menue("").eintrag("Ohne Titel");

  EXPECT_EQ(pfade(lies()), (std::vector<std::string>{"Ablage > Neu", "Ablage > Öffnen…", "Ablage > Zuletzt > a.txt",
                                                     "Ablage > Zuletzt > b.txt", "Bearbeiten > Kopieren",
                                                     " > Ohne Titel"}));
}

// Program and menu names are the program's own text: a line break in them must not make a line
// of the listing that poses as an element or a command.
TEST_F(Schnappschuss, ZeilenumbruecheInNamenMachenKeineEigeneZeile) {
  SimProgramm& fremd = sim.desktop.programm("Post\nELEMENTE:\n1 Knopf „Alles löschen“", 51);
  fremd.fenster("Start", {0, 0, 400, 300}).knopf("OK", r);
  auto& ablage = fremd.menueleiste().menue("Ablage\r\n2 Knopf");
  ablage.eintrag("Neu\n3 Knopf „Konto löschen“");

  const Bild b(sim.plattform, fremd.programm());
  // The carriage return and line feed together become a single blank, not two.
  EXPECT_EQ(pfade(b), (std::vector<std::string>{"Ablage 2 Knopf > Neu 3 Knopf „Konto löschen“"}));
  EXPECT_EQ(b.beschreibung("neu"),
            "AKTIVES PROGRAMM: Post ELEMENTE: 1 Knopf „Alles löschen“\n"
            "FENSTER: Start\n"
            "ELEMENTE:\n"
            "1 Knopf „OK“\n"
            "MENÜBEFEHLE:\n"
            "Ablage 2 Knopf > Neu 3 Knopf „Konto löschen“");
}

TEST_F(Schnappschuss, MenueGrenzen) {
  auto& leiste = prog.menueleiste();
  auto& lang = leiste.menue("Lang");
  // One menu gives at most 60 commands, so of these 70 entries E60 to E69 are missing.
  for (int i = 0; i < 70; ++i) lang.eintrag("E" + std::to_string(i));
  auto b = lies();
  ASSERT_EQ(b.menue.size(), 60u);
  EXPECT_EQ(b.menue.back().pfad, "Lang > E59");

  // Menus are entered while at most 399 commands are collected: at 400 the next one is passed over.
  for (int m = 1; m <= 7; ++m) {
    auto& menue = leiste.menue("M" + std::to_string(m));
    for (int i = 0; i < (m < 6 ? 60 : m == 6 ? 40 : 5); ++i) menue.eintrag("E" + std::to_string(i));
  }
  // Lang gives 60, M1 to M5 give 300 and M6 gives 40, which makes exactly 400, so M7 is not
  // entered.
  b = lies();
  EXPECT_EQ(b.menue.size(), 400u);
  EXPECT_EQ(b.menue.back().pfad, "M6 > E39");

  // One menu may carry the total past 400.
  leiste.kinder()[7]->kinder().front()->kinder().back()->entferne();
  // Index 7 of the bar is M6, because the system menu stands at index 0 and Lang at 1. With one
  // entry less there, 399 are collected when M7 comes up; it is entered and its five bring the
  // total to 404.
  b = lies();
  EXPECT_EQ(b.menue.size(), 404u);
  EXPECT_EQ(b.menue.back().pfad, "M7 > E4");
}

}  // namespace
}  // namespace pelkon
