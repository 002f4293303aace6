// The listing of snapshots given as trees of facts, with no desktop behind them.
#include "screen/liste.h"

#include <gtest/gtest.h>

namespace pelkon {
namespace {

const Rechteck r{10, 10, 100, 20};

// Takes a Rollenwert so that a role outside the known ones can bring its own label, as in
// {Rolle::andere, "panel"}. Fields not set here keep their defaults, with which an element counts
// as enabled and outside a row.
Knoten fakten(Rollenwert rolle, std::string name = "", std::string wert = "", Rechteck rahmen = r) {
  Knoten f;
  f.rolle = std::move(rolle);
  f.name = std::move(name);
  f.wert = std::move(wert);
  f.rahmen = rahmen;
  return f;
}

// "Label|Name|Wert", or "-" when it is not listed; how often the texts inside were asked for.
struct Ergebnis {
  std::string zeile;
  int kindTexte = 0;
  bool kinderInZeile = false;
};

// Runs gelistet on one element. The callback stands for collecting the texts inside: the comma
// operator first counts the call and then returns innen, so a test can see whether that costly
// step was asked for. The node is taken by value, which leaves the table entry unchanged when
// inZeile is set.
Ergebnis liste(Knoten f, bool inZeile = false, std::string innen = "Innen") {
  Ergebnis e;
  f.inZeile = inZeile;
  const auto t = gelistet(f, [&] { return ++e.kindTexte, innen; }, e.kinderInZeile);
  e.zeile = t ? std::string(t->label()) + "|" + t->name + "|" + t->wert : "-";
  return e;
}

// Each case fixes the resulting line and the number of times the inner texts were wanted. That
// number is 1 just for the nameless button and the nameless row; elements that are named, refused
// or of another kind must not trigger the search, since on a real desktop it means further
// requests.
TEST(Liste, WelcheElementeWieGelistetWerden) {
  Knoten passwort = fakten({Rolle::textfeld}, "Kennwort", "geheim");
  // The role is that of an ordinary text field; the subrole alone marks it as a password field and
  // keeps it out.
  passwort.unterrolle = Unterrolle::passwort;
  Knoten aus = fakten({Rolle::knopf}, "Senden");
  aus.aktiv = false;
  // Copies the disabled button and changes nothing but the flag, so the two cases differ in that
  // alone.
  Knoten an = aus;
  an.aktiv = true;
  const struct {
    const char* was;
    Knoten f;
    bool inZeile;
    std::string zeile;
    int kindTexte;
  } faelle[] = {
      {"benannter Knopf", fakten({Rolle::knopf}, "OK"), false, "Knopf|OK|", 0},
      {"namenloser Knopf heißt nach dem Innern", fakten({Rolle::knopf}), false, "Knopf|Innen|", 1},
      {"namenlose Zeile heißt nach dem Innern", fakten({Rolle::zeile}), false, "Zeile|Innen|", 1},
      {"Schalter fragt nie nach dem Innern", fakten({Rolle::schalter}, "", "1"), false, "Schalter||1", 0},
      {"Passwortfeld nie", passwort, false, "-", 0},
      {"ungelistete Rolle", fakten({Rolle::gruppe}, "Leiste"), false, "-", 0},
      {"fremde Rolle", fakten({Rolle::andere, "panel"}, "Leiste"), false, "-", 0},
      {"zu schmal", fakten({Rolle::knopf}, "OK", "", {10, 10, 3, 20}), false, "-", 0},
      {"abgeschaltet", aus, false, "-", 0},
      {"eingeschaltet", an, false, "Knopf|Senden|", 0},
      {"Text nur mit Wert", fakten({Rolle::text}, "Titel", "Hallo"), false, "Text||Hallo", 0},
      {"leerer Text", fakten({Rolle::text}), false, "-", 0},
      {"Text in einer Zeile", fakten({Rolle::text}, "", "Hallo"), true, "-", 0},
      {"Zelle in einer Zeile", fakten({Rolle::zelle}, "B2", "7"), true, "-", 0},
      {"Knopf in einer Zeile", fakten({Rolle::knopf}, "Löschen"), true, "Knopf|Löschen|", 0},
      {"namenloses Bild", fakten({Rolle::bild}), false, "-", 0},
      {"leeres Feld", fakten({Rolle::textfeld}), false, "Feld||", 0},
      {"leerer Textbereich", fakten({Rolle::textbereich}), false, "Textfeld||", 0},
      {"leeres Suchfeld", fakten({Rolle::suchfeld}), false, "-", 0},
      {"Zahl als Wert", fakten({Rolle::regler}, "Lautstärke", "0.3"), false, "Regler|Lautstärke|0.3", 0},
  };
  for (const auto& fall : faelle) {
    const auto e = liste(fall.f, fall.inZeile);
    EXPECT_EQ(e.zeile, fall.zeile) << fall.was;
    EXPECT_EQ(e.kindTexte, fall.kindTexte) << fall.was;
  }
}

// The flag tells the walk that what follows deeper down belongs to a row, where plain texts and
// cells are not listed by themselves. It is set once size and the like have been passed, but
// before the name is settled, so it can be true for an element that yields no line.
TEST(Liste, ZeilenUndZellenNehmenIhrInneresAuf) {
  EXPECT_TRUE(liste(fakten({Rolle::zeile}, "Berlin")).kinderInZeile);
  EXPECT_TRUE(liste(fakten({Rolle::zelle}, "", "7")).kinderInZeile);
  // Only one that passes the first tests: a row too small to show holds nothing of its own.
  EXPECT_FALSE(liste(fakten({Rolle::zeile}, "Berlin", "", {0, 0, 2, 2})).kinderInZeile);
  EXPECT_FALSE(liste(fakten({Rolle::knopf}, "OK")).kinderInZeile);
  // A nameless row with nothing inside is not listed, and still holds what is inside it.
  const auto leer = liste(fakten({Rolle::zeile}), false, "");
  EXPECT_EQ(leer.zeile, "-");
  EXPECT_TRUE(leer.kinderInZeile);
}

// Names end after 80 characters, values after 120, and the value of a static text after 220, with
// the ellipsis added on top. The uncut name stays in ganzerName, there too with the line break
// turned into a blank.
TEST(Liste, NamenUndWerteWerdenGekuerzt) {
  const std::string lang(300, 'a');
  const auto knopf = liste(fakten({Rolle::knopf}, lang, lang));
  EXPECT_EQ(knopf.zeile, "Knopf|" + std::string(80, 'a') + "…|" + std::string(120, 'a') + "…");
  EXPECT_EQ(liste(fakten({Rolle::text}, "", lang)).zeile, "Text||" + std::string(220, 'a') + "…");
  bool zeile = false;
  const auto t = gelistet(fakten({Rolle::knopf}, lang + "\nb"), [] { return std::string(); }, zeile);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->ganzerName, lang + " b");
}

// wieJetzt describes an element that is read again, so the tests that keep things out of the list
// do not apply: a group-like foreign role, a window and a button of 1 by 1 all come back. A static
// text still loses its name, and a foreign role without a label of its own gives nothing.
TEST(Liste, WieJetztBehaeltJedeRolle) {
  const KindText innen = [] { return std::string("Innen"); };
  auto fremd = wieJetzt(fakten({Rolle::andere, "panel"}, "Leiste"), innen);
  ASSERT_TRUE(fremd);
  EXPECT_EQ(fremd->label(), "panel");
  EXPECT_EQ(fremd->name, "Leiste");
  auto fenster = wieJetzt(fakten({Rolle::fenster}, "Dokument"), innen);
  ASSERT_TRUE(fenster);
  EXPECT_EQ(fenster->label(), "AXWindow");
  // Small, disabled, nameless: read again, it is still the element.
  auto knopf = wieJetzt(fakten({Rolle::knopf}, "", "", {0, 0, 1, 1}), innen);
  ASSERT_TRUE(knopf);
  EXPECT_EQ(knopf->label(), "Knopf");
  EXPECT_EQ(knopf->name, "Innen");
  auto text = wieJetzt(fakten({Rolle::text}, "Name", "Wert"), innen);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->name, "");
  EXPECT_EQ(text->wert, "Wert");
  EXPECT_FALSE(wieJetzt(fakten({Rolle::andere}), innen));
}

// A snapshot holds its tree as a flat list in walking order; the level is what tells which earlier
// node an entry lies in.
Knoten auf(Knoten k, int ebene) {
  k.ebene = ebene;
  return k;
}

TEST(Liste, EinBaumWirdZurListe) {
  Schnappschuss s;
  s.fenster = "Dokument";
  // Level 2 puts the button inside the scrolling part before it. It has no name, so the inner text
  // already stored in kindText becomes its name, with no callback needed.
  Knoten knopf = auf(fakten({Rolle::knopf}), 2);
  knopf.kindText = "Speichern · Strg+S";
  Knoten terminal = auf(fakten({Rolle::terminal}, "bash"), 1);
  // Terminals are reported by handle, so these two nodes need real objects that can be told apart;
  // comparing shared pointers compares identity. One is known by its role, the other is a group
  // known by its subrole, and neither appears among the listed parts.
  terminal.el = std::make_shared<ElementKern>();
  Knoten eingebettet = auf(fakten({Rolle::gruppe}, "Konsole"), 1);
  eingebettet.el = std::make_shared<ElementKern>();
  eingebettet.unterrolle = Unterrolle::terminal;
  s.knoten = {auf(fakten({Rolle::fenster}, "Dokument", "", {0, 0, 500, 400}), 0),
              auf(fakten({Rolle::rollbereich}, "", "", {100, 100, 800, 200}), 1),
              knopf,
              auf(fakten({Rolle::rollbereich}, "", "", {0, 0, 3, 300}), 1),
              terminal,
              eingebettet,
              auf(fakten({Rolle::text}, "", "Hallo"), 1)};
  Element befehl = std::make_shared<ElementKern>();
  s.menue = {{befehl, "Datei > Sichern"}};
  const Liste l = liste(s);
  std::vector<std::string> zeilen;
  for (const auto& t : l.teile) zeilen.push_back(std::string(t.label()) + "|" + t.name + "|" + t.wert);
  EXPECT_EQ(zeilen, (std::vector<std::string>{"Knopf|Speichern · Strg+S|", "Text||Hallo"}));
  // A scrolling part shows only where it lies inside the window; one too thin to scroll is none.
  EXPECT_EQ(l.rollbar, (std::vector<Rechteck>{{100, 100, 400, 200}}));
  EXPECT_EQ(l.terminale, (std::vector<Element>{terminal.el, eingebettet.el}));
  ASSERT_EQ(l.menue.size(), 1u);
  EXPECT_EQ(l.menue[0].el, befehl);
  EXPECT_EQ(l.menue[0].pfad, "Datei > Sichern");
}

// A window node sets the clip for the nodes after it until the next window. The first cuts the web
// area from 2000 to 500 wide; were that clip kept for the second, its area would be cut as well
// instead of staying whole.
TEST(Liste, JedesGegangeneFensterHatSeinenAusschnitt) {
  Schnappschuss s;
  const Rechteck weit{0, 0, 2000, 100};
  s.knoten = {auf(fakten({Rolle::fenster}, "Eins", "", {0, 0, 500, 400}), 0),
              auf(fakten({Rolle::webbereich}, "", "", weit), 1),
              // Without an area the second window bounds nothing.
              auf(fakten({Rolle::fenster}, "Zwei", "", {0, 0, 0, 0}), 0),
              auf(fakten({Rolle::webbereich}, "", "", weit), 1)};
  EXPECT_EQ(liste(s).rollbar, (std::vector<Rechteck>{{0, 0, 500, 100}, weit}));
}

// Blanks, tabs and line breaks inside a title become one blank and those at the ends vanish, so a
// title of nothing else comes out empty.
TEST(Liste, MenuetitelSindEinzeilig) {
  Listenordnung o;
  EXPECT_EQ(o.menuetitel("  Neu\n  Fenster "), "Neu Fenster");
  EXPECT_EQ(o.menuetitel(" \t"), "");
}

}  // namespace
}  // namespace pelkon
