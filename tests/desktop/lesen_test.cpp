// Reading real programs through AT-SPI: snapshots and listings of GTK 3, GTK 4 and Qt windows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "desktop/lesen_hilfe.h"
#include "input/katalog.h"
#include "platform/leer.h"
#include "platform/linux/atspi/zugang.h"
#include "run/lauf.h"
#include "screen/bild.h"

namespace pelkon {
namespace {

using namespace std::chrono_literals;
using Gestartet = hilfe::Kind;

class Lesen : public ::testing::Test {
 protected:
  hilfe::NurLesen lesen;
  AtspiZugang& zugang = lesen.zugang;
  Plattform& plattform = lesen.plattform;

  // Starts a program and waits until its window can be read.
  std::unique_ptr<Gestartet> starte(std::vector<std::string> argv) {
    auto p = std::make_unique<Gestartet>(std::move(argv));
    EXPECT_GT(p->pid(), 0);
    EXPECT_TRUE(hilfe::warteAufFenster(zugang, p->pid())) << "kein lesbares Fenster";
    return p;
  }
  std::unique_ptr<Gestartet> fixture(const std::string& name, std::vector<std::string> argumente = {}) {
    std::vector<std::string> argv{hilfe::fixture(name)};
    argv.insert(argv.end(), argumente.begin(), argumente.end());
    return starte(std::move(argv));
  }
  Bild bild(const Gestartet& p, const std::string& name) { return Bild(plattform, Programm{p.pid(), name, {}}); }
  std::string liste(const Gestartet& p, const std::string& name) { return bild(p, name).beschreibung(""); }
};

std::vector<std::string> zeilen(const std::string& text) {
  std::vector<std::string> r;
  std::istringstream s(text);
  for (std::string z; std::getline(s, z);) r.push_back(z);
  return r;
}

// The element lines without their numbers ("Knopf „OK“"), the menu lines as they are.
std::vector<std::string> eintraege(const std::string& liste) {
  std::vector<std::string> r;
  for (auto& z : zeilen(liste)) {
    auto leer = z.find(' ');
    if (leer != std::string::npos && !z.empty() && std::isdigit(static_cast<unsigned char>(z[0])))
      r.push_back(z.substr(leer + 1));
    else
      r.push_back(z);
  }
  return r;
}

bool enthaelt(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }
// An element line, with or without the focus mark.
bool hatElement(const std::vector<std::string>& v, const std::string& s) {
  return enthaelt(v, s) || enthaelt(v, s + " [aktiv]");
}

std::string menueTeil(const std::string& liste) {
  auto p = liste.find("MENÜBEFEHLE:\n");
  return p == std::string::npos ? "" : liste.substr(p);
}

TEST_F(Lesen, FormularZeigtBekannteBedienelementeMitNamenUndWerten) {
  auto p = fixture("formular.py");
  auto text = liste(*p, "formular");
  auto e = eintraege(text);
  SCOPED_TRACE(text);
  EXPECT_EQ(zeilen(text).at(0), "AKTIVES PROGRAMM: formular");
  EXPECT_EQ(zeilen(text).at(1), "FENSTER: Formular");
  for (const char* erwartet : {"Text = Bitte die Angaben prüfen", "Feld „Name“ = Erika Mustermann",
                               "Feld „Ort eingeben“", "Schalter „Newsletter“ = 1", "Schalter „Werbung“ = 0",
                               "Knopf „Übernehmen“"})
    EXPECT_TRUE(hatElement(e, erwartet)) << erwartet;
  // Disabled controls are not offered.
  EXPECT_EQ(text.find("Gesperrt"), std::string::npos);
}

TEST_F(Lesen, MenueBefehleTragenIhrePfadeOhneUntermenueKopfUndOhneGesperrte) {
  auto p = fixture("formular.py");
  auto menue = eintraege(menueTeil(liste(*p, "formular")));
  SCOPED_TRACE(menueTeil(liste(*p, "formular")));
  for (const char* erwartet : {"Datei > Neu", "Datei > Öffnen …", "Datei > Exportieren > Als PDF",
                               "Datei > Exportieren > Als Text", "Bearbeiten > Kopieren", "Bearbeiten > Einfügen"})
    EXPECT_TRUE(enthaelt(menue, erwartet)) << erwartet;
  EXPECT_FALSE(enthaelt(menue, "Datei > Exportieren"));
  EXPECT_FALSE(enthaelt(menue, "Datei > Drucken"));
}

TEST_F(Lesen, MenuepunkteEinesEditorsSindGetrimmt) {
  auto p = starte({"mousepad"});
  auto text = liste(*p, "Mousepad");
  auto menue = eintraege(menueTeil(text));
  SCOPED_TRACE(menueTeil(text));
  EXPECT_TRUE(enthaelt(menue, "Datei > Neu"));
  EXPECT_TRUE(enthaelt(menue, "Bearbeiten > Umwandeln > In Großbuchstaben"));
  // Nothing to undo yet: the disabled item has neither enabled nor sensitive state.
  EXPECT_FALSE(enthaelt(menue, "Bearbeiten > Rückgängig"));
  for (auto& z : menue) EXPECT_NE(z.back(), ' ') << z;
}

TEST_F(Lesen, PasswortFeldFehltUndSeinGeheimnisErreichtDieSchrittnachrichtNie) {
  const std::string geheim = "Zebra-4711-Wolke";
  auto p = fixture("anmeldung.py", {geheim});
  Bild b = bild(*p, "anmeldung");
  auto text = b.beschreibung("anmelden");
  SCOPED_TRACE(text);
  auto e = eintraege(text);
  // Named by the label right above it.
  EXPECT_TRUE(hatElement(e, "Feld „Benutzer“ = erika"));
  EXPECT_TRUE(hatElement(e, "Knopf „Anmelden“"));
  for (auto& t : b.teile) EXPECT_NE(t.wert, geheim);
  int felder = static_cast<int>(std::count_if(b.teile.begin(), b.teile.end(), [](const Teil& t) { return t.label() == "Feld"; }));
  EXPECT_EQ(felder, 1);
  LeereKatalogquelle q;
  Katalog katalog(q);
  auto nachricht = Lauf::frage(katalog, std::chrono::system_clock::now(), "anmelden", text, {});
  EXPECT_EQ(nachricht.find(geheim), std::string::npos);
}

TEST_F(Lesen, GesperrtesProgrammErgibtNurSeineEineZeile) {
  auto p = fixture("passwortsafe.py");
  Bild b = bild(*p, "passwortsafe");
  EXPECT_EQ(b.beschreibung(""), "AKTIVES PROGRAMM: passwortsafe (gesperrt, darf nicht gesteuert werden)");
  EXPECT_TRUE(b.teile.empty());
  EXPECT_TRUE(b.menue.empty());
}

// However many rows (a tree view of 6,666 rows has more than 20,000 children, one of 50,000
// 200,000), the rows on screen are listed.
TEST_F(Lesen, GrosseTabelleZeigtSichtbareZeilenMitIhrenZellen) {
  for (const char* reihen : {"5000", "6666", "50000"}) {
    SCOPED_TRACE(reihen);
    auto p = fixture("tabelle.py", {reihen});
    Bild b = bild(*p, "tabelle");
    auto text = b.beschreibung("");
    SCOPED_TRACE(text.substr(0, 3000));
    auto e = eintraege(text);
    EXPECT_LE(b.teile.size(), 260u);
    EXPECT_TRUE(enthaelt(e, "Zeile „Stadt 1 · Land 1 · 10“"));
    EXPECT_TRUE(enthaelt(e, "Zeile „Stadt 3 · Land 3 · 30“"));
    // Scrolled-away rows lie outside the window and are left out; cells are part of their row.
    EXPECT_EQ(text.find("Stadt 4999"), std::string::npos);
    EXPECT_EQ(std::count_if(b.teile.begin(), b.teile.end(), [](const Teil& t) { return t.label() == "Zelle"; }), 0);
    auto zeile = std::find_if(b.teile.begin(), b.teile.end(), [](const Teil& t) { return t.name == "Stadt 3 · Land 3 · 30"; });
    ASSERT_NE(zeile, b.teile.end());
    // Selecting the row selects it in the table.
    EXPECT_EQ(zugang.setze(zeile->el, Attribut::ausgewaehlt, true), status::ok);
    Wert gewaehlt;
    EXPECT_TRUE(hilfe::warteBis([&] {
      return zugang.lies(zeile->el, Attribut::ausgewaehlt, gewaehlt) == status::ok && gewaehlt == Wert(true);
    }, 3s));
  }
}

// Scrolled to its end, the table lists the rows on screen, from the first one that shows.
TEST_F(Lesen, GerollteTabelleZeigtDieZeilenAmBildschirm) {
  auto p = fixture("tabelle.py", {"5000"});
  // Pressed while the table still measures its rows after its start, the key is lost or lands halfway.
  ASSERT_TRUE(hilfe::warteBis([&] { return p->bisher() == "bereit\n"; }, 20s)) << p->bisher();
  ASSERT_EQ(std::system("xdotool key ctrl+End"), 0);
  std::string text;
  ASSERT_TRUE(hilfe::warteBis([&] {
    text = liste(*p, "tabelle");
    return text.find("Stadt 5000") != std::string::npos;
  }, 5s)) << text.substr(0, 2000);
  auto e = eintraege(text);
  EXPECT_TRUE(enthaelt(e, "Zeile „Stadt 5000 · Land 5000 · 50000“"));
  EXPECT_TRUE(enthaelt(e, "Zeile „Stadt 4990 · Land 4990 · 49900“"));
  EXPECT_EQ(text.find("Stadt 1 "), std::string::npos);
}

// A watch on a program sees the change an action makes (its accessibility events), on GTK 3, GTK 4
// and Qt; a program left alone shows none.
TEST_F(Lesen, BeobachtungSiehtDieAenderungEinesDrucks) {
  struct Fall {
    std::vector<std::string> argv;
    std::string name, element;
  };
  const Fall faelle[] = {
      {{hilfe::fixture("formular.py")}, "formular", "Newsletter"},
      {{"gnome-calculator"}, "Taschenrechner", "7"},
      {{"kcalc"}, "KCalc", "7"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    auto p = starte(f.argv);
    Bild b = bild(*p, f.name);
    auto knopf = std::find_if(b.teile.begin(), b.teile.end(), [&](const Teil& t) { return t.name == f.element; });
    ASSERT_NE(knopf, b.teile.end()) << b.beschreibung("");
    // Left alone, once it has settled after its start, nothing is seen.
    zugang.beobachte(p->pid());
    std::this_thread::sleep_for(1s);
    auto still = zugang.beobachte(p->pid());
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->warteRuhig(300ms, 50ms));
    still.reset();
    // Pressed, the change is seen.
    auto w = zugang.beobachte(p->pid());
    ASSERT_TRUE(w);
    ASSERT_EQ(zugang.fuehreAus(knopf->el, Handlung::druecken), status::ok);
    EXPECT_TRUE(w->warteRuhig(2000ms, 50ms));
  }
}

TEST_F(Lesen, AngehaltenesProgrammKostetHoechstensDreiSekunden) {
  auto p = fixture("formular.py");
  kill(p->pid(), SIGSTOP);
  auto anfang = std::chrono::steady_clock::now();
  Bild b = bild(*p, "formular");
  auto dauer = std::chrono::steady_clock::now() - anfang;
  kill(p->pid(), SIGCONT);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(dauer).count();
  RecordProperty("ms", static_cast<int>(ms));
  EXPECT_LT(dauer, 3s) << ms << " ms";
  EXPECT_EQ(b.app, "formular");
}

}  // namespace
}  // namespace pelkon

namespace pelkon {
namespace {

TEST_F(Lesen, WidgetFactoryZeigtRollenWerteUndTabellenzeilen) {
  auto p = starte({"gtk3-widget-factory"});
  Bild b = bild(*p, "gtk3-widget-factory");
  auto text = b.beschreibung("");
  SCOPED_TRACE(text);
  auto e = eintraege(text);
  for (const char* erwartet : {"Auswahl „Page 1“ = 1", "Auswahl „Page 2“ = 0", "Schalter „checkbutton“ = 1",
                               "Schalter „checkbutton“ = 0", "Menüknopf „Left“", "Regler = 50", "Text = label",
                               "Zeile „Andrea · Cimi“", "Zeile „Otto · chaotic“", "Knopf „Sans Regular“"})
    EXPECT_TRUE(hatElement(e, erwartet)) << erwartet;
  EXPECT_TRUE(std::any_of(e.begin(), e.end(), [](auto& z) { return z.starts_with("Textfeld = Lorem ipsum dolor"); }));
  // Hidden pages and closed pop-ups report INT_MIN origins and stay out of the listing.
  EXPECT_EQ(text.find("Dark Theme"), std::string::npos);
  EXPECT_EQ(text.find("Donald Duck"), std::string::npos);
  for (auto& t : b.teile) {
    EXPECT_GE(t.rahmen.x, 0) << t.name;
    EXPECT_GE(t.rahmen.y, 0) << t.name;
  }
}

TEST_F(Lesen, Gtk4FensterLiegenInBildschirmkoordinatenUndSindBedienbar) {
  auto p = starte({"gnome-calculator"});
  // Away from the origin, so window-relative extents would show.
  ASSERT_EQ(std::system(("xdotool search --sync --onlyvisible --pid " + std::to_string(p->pid()) +
                         " --name Taschenrechner windowmove %@ 300 200 >/dev/null").c_str()),
            0);
  ASSERT_TRUE(hilfe::warteBis([&] {
    Bild b = bild(*p, "Taschenrechner");
    return !b.teile.empty() && b.teile[0].rahmen.x >= 300;
  }));
  Bild b = bild(*p, "Taschenrechner");
  auto text = b.beschreibung("");
  SCOPED_TRACE(text);
  auto e = eintraege(text);
  // Buttons have only SENSITIVE, yet count as enabled; class names give way to the description.
  EXPECT_TRUE(hatElement(e, "Knopf „Primäres Menü“"));
  EXPECT_TRUE(std::any_of(e.begin(), e.end(), [](auto& z) { return z.starts_with("Knopf „7"); }));
  EXPECT_EQ(text.find("Gtk"), std::string::npos);
  EXPECT_EQ(text.find("Adw"), std::string::npos);
  for (auto& t : b.teile) {
    EXPECT_GE(t.rahmen.x, 300) << t.label() << " " << t.name;
    EXPECT_GE(t.rahmen.y, 200) << t.label() << " " << t.name;
    EXPECT_LT(t.rahmen.x, 300 + 500) << t.label() << " " << t.name;
  }
}

TEST_F(Lesen, DialogZeigtFrageFeldUndKnoepfe) {
  auto p = starte({"zenity", "--entry", "--title=Frage", "--text=Wie heißt die Stadt?", "--entry-text=Bonn"});
  auto text = liste(*p, "zenity");
  SCOPED_TRACE(text);
  auto e = eintraege(text);
  EXPECT_EQ(zeilen(text).at(1), "FENSTER: Frage");
  // The field is named after its label.
  for (const char* erwartet :
       {"Text = Wie heißt die Stadt?", "Feld „Wie heißt die Stadt?“ = Bonn", "Knopf „Abbrechen“", "Knopf „Ok“"})
    EXPECT_TRUE(hatElement(e, erwartet)) << erwartet;
}

TEST_F(Lesen, QtMenueleisteHatSchonDieErwarteteForm) {
  auto p = starte({"featherpad"});
  auto text = liste(*p, "FeatherPad");
  SCOPED_TRACE(text);
  auto menue = eintraege(menueTeil(text));
  ASSERT_GT(menue.size(), 5u);
  // The first real menu is kept although readers skip the menu bar's first entry.
  EXPECT_TRUE(std::any_of(menue.begin(), menue.end(), [](auto& z) { return z.starts_with("File > ") || z.starts_with("Datei > "); }));
}

TEST_F(Lesen, UntermenueUndRadioPunkteEinesRechners) {
  auto p = starte({"galculator"});
  auto text = liste(*p, "Galculator");
  SCOPED_TRACE(menueTeil(text));
  auto menue = eintraege(menueTeil(text));
  for (const char* erwartet : {"Datei > Beenden", "Ansicht > Wissenschaftlicher Modus", "Ansicht > Tasten > Anzeigesteuerung"})
    EXPECT_TRUE(enthaelt(menue, erwartet)) << erwartet;
  // Items of a disabled check group are not offered.
  EXPECT_FALSE(enthaelt(menue, "Ansicht > Tasten > Logik"));
}

TEST_F(Lesen, ElementEinesBeendetenProgrammsLiestSichAlsNichts) {
  auto p = std::make_unique<Gestartet>(std::vector<std::string>{hilfe::fixture("formular.py")});
  auto app = hilfe::warteAufFenster(zugang, p->pid());
  ASSERT_TRUE(app);
  auto fenster = attrListe(zugang, app, Attribut::fenster);
  ASSERT_TRUE(fenster && !fenster->empty());
  Element w = fenster->front();
  p.reset();
  // The role stays in libatspi's cache; the backend must still report the element gone.
  ASSERT_TRUE(hilfe::warteBis([&] { return attrText(zugang, w, Attribut::rolle) == std::nullopt; }, 5s));
  auto werte = mehrere(zugang, w, {Attribut::rolle, Attribut::titel, Attribut::kinder});
  ASSERT_EQ(werte.size(), 3u);
  for (auto& v : werte) EXPECT_TRUE(std::holds_alternative<std::monostate>(v));
  EXPECT_NE(zugang.fuehreAus(w, Handlung::druecken), status::ok);
}

}  // namespace
}  // namespace pelkon

namespace pelkon {
namespace {

TEST_F(Lesen, VorschauTraegtDieListeDesBenanntenOderVorderenProgramms) {
  auto z = starte({"zenity", "--info", "--title=Hinweis", "--text=Der Bus fährt um 14:10"});
  // Any case, a prefix of the process name, and no name at all: then the frontmost program.
  for (const char* name : {"zenity", "Zen", ""}) {
    std::vector<std::string> argv = {PELKON_BAU "/pelkon", "--vorschau"};
    if (*name) argv.insert(argv.end(), {"--programm", name});
    Gestartet pelkon(argv);
    auto aus = pelkon.ausgabe(20s);
    ASSERT_TRUE(aus) << name;
    EXPECT_EQ(pelkon.status(), 0) << name;
    auto frage = nlohmann::json::parse(*aus).at(1).at("content").get<std::string>();
    EXPECT_NE(frage.find("AKTIVES PROGRAMM: zenity\nFENSTER: Hinweis\nELEMENTE:\n"), std::string::npos) << frage;
    EXPECT_NE(frage.find(" Text = Der Bus fährt um 14:10\n"), std::string::npos) << frage;
  }
}

// A stopped program costs the read limit from the first call on (looking it up included), and
// what libatspi says about it stays off the terminal.
TEST_F(Lesen, VorschauEinesAngehaltenenProgrammsBleibtKurzUndStill) {
  auto p = fixture("formular.py");
  kill(p->pid(), SIGSTOP);
  auto anfang = std::chrono::steady_clock::now();
  Gestartet pelkon({"sh", "-c", "exec \"$0\" --vorschau --programm formular 2>&1", PELKON_BAU "/pelkon"});
  auto aus = pelkon.ausgabe(30s);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - anfang).count();
  kill(p->pid(), SIGCONT);
  ASSERT_TRUE(aus);
  RecordProperty("ms", static_cast<int>(ms));
  EXPECT_LT(ms, 4000);
  EXPECT_EQ(aus->find("WARNING"), std::string::npos) << *aus;
  EXPECT_EQ(aus->front(), '[') << *aus;
}

TEST_F(Lesen, VorschauEinesNichtLaufendenProgrammsEndetMitZwei) {
  auto z = starte({"zenity", "--info", "--text=da"});
  Gestartet pelkon({PELKON_BAU "/pelkon", "--vorschau", "--programm", "mousepad"});
  auto aus = pelkon.ausgabe(20s);
  ASSERT_TRUE(aus);
  EXPECT_EQ(pelkon.status(), 2);
  EXPECT_EQ(*aus, "");
}

}  // namespace
}  // namespace pelkon

namespace pelkon {
namespace {

const Teil* teil(const Bild& b, const std::string& rolle, const std::string& name) {
  for (auto& t : b.teile)
    if (t.label() == rolle && t.name == name) return &t;
  return nullptr;
}

TEST_F(Lesen, ElementAnEinemPunktGehoertZumObenLiegendenProgramm) {
  auto p = fixture("formular.py");
  Bild b = bild(*p, "formular");
  const Teil* knopf = teil(b, "Knopf", "Übernehmen");
  ASSERT_TRUE(knopf);
  Element e = zugang.elementBei({knopf->rahmen.x + knopf->rahmen.breite / 2, knopf->rahmen.y + knopf->rahmen.hoehe / 2});
  ASSERT_TRUE(e);
  EXPECT_EQ(attrText(zugang, e, Attribut::rolle), "AXButton");
  EXPECT_EQ(attrText(zugang, e, Attribut::titel), "Übernehmen");
  int32_t pid = 0;
  EXPECT_EQ(zugang.pidVon(e, pid), status::ok);
  EXPECT_EQ(pid, p->pid());
}

TEST_F(Lesen, SchreibenFokusCursorUndDrueckenWirkenImProgramm) {
  auto p = fixture("formular.py");
  Bild b = bild(*p, "formular");
  const Teil* ort = teil(b, "Feld", "Ort eingeben");
  const Teil* werbung = teil(b, "Schalter", "Werbung");
  ASSERT_TRUE(ort && werbung);

  EXPECT_EQ(zugang.setze(ort->el, Attribut::wert, std::string("Köln 🚲 Süd")), status::ok);
  EXPECT_EQ(attrText(zugang, ort->el, Attribut::wert), "Köln 🚲 Süd");
  EXPECT_EQ(zugang.setze(ort->el, Attribut::fokussiert, true), status::ok);
  EXPECT_TRUE(hilfe::warteBis([&] { return attr(zugang, ort->el, Attribut::fokussiert) == Wert(true); }, 3s));
  auto fokus = attrElement(zugang, zugang.anwendung(p->pid()), Attribut::fokusElement);
  ASSERT_TRUE(fokus);
  EXPECT_EQ(attrText(zugang, *fokus, Attribut::wert), "Köln 🚲 Süd");
  // Ranges count UTF-16 units: the bicycle is two of them, so 8 lands just after it.
  EXPECT_EQ(zugang.setze(ort->el, Attribut::auswahlBereich, Bereich{8, 0}), status::ok);
  EXPECT_EQ(attr(zugang, ort->el, Attribut::auswahlBereich), Wert(Bereich{8, 0}));

  EXPECT_EQ(attr(zugang, werbung->el, Attribut::wert), Wert(Zahl{0}));
  EXPECT_EQ(zugang.fuehreAus(werbung->el, Handlung::druecken), status::ok);
  // The press returns before the program acted: read the effect back.
  EXPECT_TRUE(hilfe::warteBis([&] { return attr(zugang, werbung->el, Attribut::wert) == Wert(Zahl{1}); }, 3s));
}

}  // namespace
}  // namespace pelkon

namespace pelkon {
namespace {

TEST_F(Lesen, VertrauenFolgtDemSchalterDesDesktopsUndBittenSchaltetIhnEin) {
  EXPECT_TRUE(zugang.vertraut());
  ASSERT_EQ(std::system("gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method "
                        "org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<false>' >/dev/null"),
            0);
  EXPECT_FALSE(zugang.vertraut());
  zugang.umVertrauenBitten();
  EXPECT_TRUE(zugang.vertraut());
}

}  // namespace
}  // namespace pelkon
