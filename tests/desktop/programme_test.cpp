// Everyday programs: what is on screen reaches the model, and what the model does lands in the program.
#include <gtest/gtest.h>

#include <atspi/atspi.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/bedienen_hilfe.h"
#include "desktop/ziel_hilfe.h"
#include "desktop/lesen_hilfe.h"
#include "platform/linux/x11/fenster.h"
#include "screen/bild.h"

namespace pelkon {
namespace {

using hilfe::Kind;
using hilfe::ordner;
using hilfe::warteBis;
using nlohmann::json;
using namespace std::chrono_literals;

// Where programs keep their settings.
std::string konfig() {
  const char* k = std::getenv("XDG_CONFIG_HOME");
  return k && *k ? k : std::string(std::getenv("HOME")) + "/.config";
}

// A program counts as started once its window has the keyboard and it is on the accessibility bus.
class Programme : public hilfe::ZielTest {
 protected:
  bool gestartet(int32_t pid) {
    return bereit(pid) && warteBis([&] {
             AtspiAccessible* f = hilfe::element(pid, "frame");
             if (f) g_object_unref(f);
             return f != nullptr;
           });
  }
  void imBrowser(std::unique_ptr<Kind>& seite, std::unique_ptr<Kind>& browser, std::vector<std::string> argv,
                 const std::string& pfad, const std::string& titelText, const std::string& rolle,
                 const std::string& name);
  void zahlImBrowser(const std::string& name, std::vector<std::string> argv);
  void lieferungImBrowser(const std::string& name, std::vector<std::string> argv);
  void returnImBrowser(const std::string& name, std::vector<std::string> argv);
  // The title of the window in front.
  std::string vorne() {
    auto w = x11::aktivesFenster(d_.get());
    return w ? x11::text(d_.get(), *w, "_NET_WM_NAME").value_or("") : "";
  }
  // The process of the window in front (localc starts Calc's through scripts).
  std::optional<int32_t> vornePid() {
    auto w = x11::aktivesFenster(d_.get());
    return w ? x11::pidVon(d_.get(), *w) : std::nullopt;
  }
  // Calc with a document, once its window is in front; LibreOffice's first start (a fresh profile,
  // its tip of the day) takes its time. `fenster` is part of the title of the first window. It shows
  // English, whichever language packs the machine has.
  void starteCalc(std::unique_ptr<Kind>& calc, const std::string& datei, const std::string& fenster) {
    hilfe::officeAufEnglisch();
    calc = std::make_unique<Kind>(std::vector<std::string>{"localc", "--norestore", "--nologo", datei});
    ASSERT_TRUE(warteBis([&] { return vorne().find(fenster) != std::string::npos || vorne().find("Tip") != std::string::npos; }, 90s)) << vorne();
    if (warteBis([&] { return vorne().find("Tip") != std::string::npos; }, 5s)) {
      ASSERT_EQ(std::system("xdotool key Escape"), 0);
    }
    ASSERT_TRUE(warteBis([&] { return vorne().find(fenster) != std::string::npos; }, 20s)) << vorne();
  }
};

// Text of an element read up to its character count (GTK 4 answers "" for the whole text).
std::optional<std::string> textVon(AtspiAccessible* a) {
  if (!a) return std::nullopt;
  std::optional<std::string> text;
  if (AtspiText* t = atspi_accessible_get_text_iface(a)) {
    int n = atspi_text_get_character_count(t, nullptr);
    gchar* s = atspi_text_get_text(t, 0, n, nullptr);
    text = s ? s : "";
    g_free(s);
    g_object_unref(t);
  }
  g_object_unref(a);
  return text;
}

// A spreadsheet's cell (row and column from 0; unref it); the sheet is the program's first table.
AtspiAccessible* zelleVon(int32_t pid, int zeile, int spalte) {
  AtspiAccessible* blatt = hilfe::element(pid, "table");
  if (!blatt) return nullptr;
  AtspiAccessible* zelle = nullptr;
  if (AtspiTable* t = atspi_accessible_get_table_iface(blatt)) {
    zelle = atspi_table_get_accessible_at(t, zeile, spalte, nullptr);
    g_object_unref(t);
  }
  g_object_unref(blatt);
  return zelle;
}

std::optional<std::string> zelleIn(int32_t pid, int zeile, int spalte) { return textVon(zelleVon(pid, zeile, spalte)); }

bool hatZustand(AtspiAccessible* a, AtspiStateType z) {
  if (!a) return false;
  AtspiStateSet* s = atspi_accessible_get_state_set(a);
  bool ja = s && atspi_state_set_contains(s, z);
  if (s) g_object_unref(s);
  g_object_unref(a);
  return ja;
}

// gedit's find-and-replace: the fields are combo boxes whose entries take the keys. The
// replacement lands in the replace field, so only the searched word changes.
TEST_F(Programme, GeditErsetztNurDenSuchbegriff) {
  auto pfad = ordner() + "/haus.txt";
  std::ofstream(pfad) << "Das ist ein Haus. Das Haus ist rot.\n";
  Kind gedit({"gedit", "--new-window", pfad});
  ASSERT_TRUE(gestartet(gedit.pid()));
  modell({{{"aktionen", {{{"taste", "ctrl+h"}}}}},
          {{"aktionen", {{{"tippen", {{"rolle", "Feld"}, {"name", "Suchen nach"}}}, {"text", "Haus"}},
                         {{"tippen", {{"rolle", "Feld"}, {"name", "Ersetzen durch"}}}, {"text", "Hütte"}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "Alle ersetzen"}}}}}}},
          {{"aktionen", {{{"fertig", "Ersetzt."}}}}}});
  auto e = pelkon("Ersetze in gedit Haus durch Hütte", "gedit");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Ersetzt.");
  auto dokument = [&] { return textVon(hilfe::element(gedit.pid(), "text", "")); };
  EXPECT_TRUE(warteBis([&] { return dokument() == "Das ist ein Hütte. Das Hütte ist rot."; }, 5s))
      << dokument().value_or("(kein Dokument)");
}

// gnome-text-editor (GTK 4): typed search text is read back, so the typing counts as done, and
// the search field shows its value in the listing.
TEST_F(Programme, TexteditorSuchfeldNimmtGetipptesAn) {
  auto pfad = ordner() + "/haus.txt";
  std::ofstream(pfad) << "Das ist ein Haus. Das Haus ist rot.\n";
  Kind editor({"gnome-text-editor", "--standalone", pfad});
  ASSERT_TRUE(gestartet(editor.pid()));
  modell({{{"aktionen", {{{"taste", "ctrl+f"}}}}},
          {{"aktionen", {{{"tippen", {{"rolle", "Feld"}}}, {"text", "Haus"}}}}},
          {{"aktionen", {{{"fertig", "Gesucht."}}}}}});
  auto e = pelkon("Suche Haus", "Texteditor");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Gesucht.");
  auto a = anfragen();
  ASSERT_EQ(a.size(), 3u);
  auto letzte = a[2]["messages"].back()["content"].get<std::string>();
  EXPECT_NE(letzte.find("„Haus“ in „Feld“ geschrieben"), std::string::npos) << letzte;
  EXPECT_NE(letzte.find("Feld = Haus"), std::string::npos) << letzte;
  EXPECT_EQ(textVon(hilfe::element(editor.pid(), "text", "EditorSearchEntry")), "Haus");
}

// gnome-text-editor's replace bar: GTK 4 reports no focus and takes none through the interface, so no key may
// be sent before the replace field is known to hold the focus; each field ends up with its own text only.
TEST_F(Programme, TexteditorErsetzenfeldHaeltNurSeinenText) {
  auto pfad = ordner() + "/brot.txt";
  std::ofstream(pfad) << "Brot und Brot.\n";
  Kind editor({"gnome-text-editor", "--standalone", pfad});
  ASSERT_TRUE(gestartet(editor.pid()));
  modell({{{"aktionen", {{{"taste", "ctrl+h"}}}}},
          {{"aktionen", {{{"tippen", {{"rolle", "Feld"}}}, {"text", "Brot"}},
                         {{"tippen", {{"rolle", "Feld"}, {"name", "Ersetzen"}}}, {"text", "Butter"}}}}},
          {{"aktionen", {{{"fertig", "Eingetragen."}}}}}});
  auto e = pelkon("Ersetze Brot durch Butter", "Texteditor");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Eingetragen.");
  EXPECT_EQ(textVon(hilfe::element(editor.pid(), "text", "EditorSearchEntry")), "Brot");
  EXPECT_EQ(textVon(hilfe::element(editor.pid(), "text", "GtkEntry")), "Butter");
}

// gnome-text-editor's replace bar (GTK 4): revealed by its key, its buttons are listed once the search
// has found something (greyed out before), and "Alle ersetzen" replaces every match in the document.
TEST_F(Programme, TexteditorErsetztAlles) {
  auto pfad = ordner() + "/haus.txt";
  std::ofstream(pfad) << "Das ist ein Haus. Das Haus ist rot.\n";
  Kind editor({"env", "LANGUAGE=de_DE:de", "LC_ALL=de_DE.UTF-8", "gnome-text-editor", "--standalone", pfad});
  ASSERT_TRUE(gestartet(editor.pid()));
  modell({{{"aktionen", {{{"taste", "ctrl+h"}}}}},
          {{"aktionen", {{{"tippen", {{"rolle", "Feld"}}}, {"text", "Haus"}}}}},
          {{"aktionen", {{{"tippen", {{"rolle", "Feld"}, {"name", "Ersetzen"}}}, {"text", "Hütte"}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "Alle ersetzen"}}}}}}},
          {{"aktionen", {{{"fertig", "Ersetzt."}}}}}});
  auto e = pelkon("Ersetze Haus durch Hütte", "Texteditor");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Ersetzt.");
  auto dokument = [&] { return textVon(hilfe::element(editor.pid(), "text", "EditorSourceView")); };
  auto a = anfragen();
  EXPECT_TRUE(warteBis([&] { return dokument() == "Das ist ein Hütte. Das Hütte ist rot."; }, 5s))
      << dokument().value_or("(kein Dokument)") << "\n" << (a.empty() ? "" : a.back()["messages"].back()["content"].get<std::string>());
}

// gnome-text-editor's main menu is a popover reaching past the window: its items are listed
// where they show, and a click on one lands.
TEST_F(Programme, TexteditorMenueImAufklapperWirkt) {
  Kind editor({"gnome-text-editor", "--standalone"});
  ASSERT_TRUE(gestartet(editor.pid()));
  modell({{{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "Menü"}}}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Schalter"}, {"name", "Dunkler Stil"}}}}}}},
          {{"aktionen", {{{"fertig", "Dunkel."}}}}}});
  auto e = pelkon("Schalte den dunklen Stil ein", "Texteditor");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Dunkel.");
  auto a = anfragen();
  ASSERT_EQ(a.size(), 3u);
  EXPECT_NE(a[1].dump().find("Menüpunkt „Info zu Texteditor“"), std::string::npos) << a[1].dump();
  EXPECT_TRUE(warteBis([&] { return hatZustand(hilfe::element(editor.pid(), "check box", "Dunkler Stil"),
                                               ATSPI_STATE_CHECKED); }, 5s));
}

// gnome-clocks (GTK 4, libadwaita): the view switcher's tabs are pressable, and the clicked one is shown.
TEST_F(Programme, UhrenZeigenDenGeklicktenReiter) {
  Kind uhren({"gnome-clocks"});
  ASSERT_TRUE(gestartet(uhren.pid()));
  modell({{{"aktionen", {{{"klick", {{"rolle", "Auswahl"}, {"name", "Stoppuhr"}}}}}}},
          {{"aktionen", {{{"fertig", "Stoppuhr offen."}}}}}});
  auto e = pelkon("Zeig die Stoppuhr", "Uhren");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Stoppuhr offen.");
  EXPECT_TRUE(warteBis([&] { return hatZustand(hilfe::element(uhren.pid(), "page tab", "Stoppuhr"),
                                               ATSPI_STATE_SELECTED); }, 5s));
  auto a = anfragen();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_NE(a[1].dump().find("Auswahl „Stoppuhr“ = 1"), std::string::npos);
}

// gnome-clocks: typing without an element goes into the search field the listing marks as
// focused, the chosen city lands, and the world clock's time reaches the model.
TEST_F(Programme, UhrenNehmenEineWeltuhrAuf) {
  Kind uhren({"gnome-clocks"});
  ASSERT_TRUE(gestartet(uhren.pid()));
  modell({{{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "Ort hinzufügen"}}}}}}},
          {{"aktionen", {{{"tippen", "Berlin"}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Zeile"}, {"beginn", "Berlin · Deutschland"}}}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "Hinzufügen"}}}}}}},
          {{"aktionen", {{{"fertig", "Berlin ist da."}}}}}});
  auto e = pelkon("Füge Berlin als Weltuhr hinzu", "Uhren");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Berlin ist da.");
  auto a = anfragen();
  ASSERT_EQ(a.size(), 5u);
  auto nachTippen = a[2]["messages"].back()["content"].get<std::string>();
  EXPECT_NE(nachTippen.find("„Berlin“ in „aktives Feld“ geschrieben"), std::string::npos) << nachTippen;
  // The world clock's row carries its time of day.
  auto ende = a[4]["messages"].back()["content"].get<std::string>();
  // The time reads "15‎∶35": a left-to-right mark and a ratio sign between hours and minutes.
  EXPECT_TRUE(std::regex_search(ende, std::regex("Zeile „Berlin · [^“]* · [0-9]{1,2}(\u200e)?(:|∶)[0-9]{2}"))) << ende;
  AtspiAccessible* stadt = hilfe::element(uhren.pid(), "label", "Berlin");
  EXPECT_NE(stadt, nullptr);
  if (stadt) g_object_unref(stadt);
}

// KCalc (Qt 5): the display is a custom widget; its value reaches the model.
TEST_F(Programme, KcalcAnzeigeErreichtDasModell) {
  Kind rechner({"kcalc"});
  ASSERT_TRUE(gestartet(rechner.pid()));
  modell({{{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "7"}}}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "×"}}}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "6"}}}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "="}}}}}}},
          {{"aktionen", {{{"fertig", "42"}}}}}});
  auto e = pelkon("Rechne 7 mal 6", "kcalc");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "42");
  auto a = anfragen();
  ASSERT_EQ(a.size(), 5u);
  EXPECT_NE(a[4].dump().find("Text = 42"), std::string::npos) << a[4].dump();
  AtspiAccessible* anzeige = hilfe::element(rechner.pid(), "frame", "42");
  EXPECT_NE(anzeige, nullptr);
  if (anzeige) g_object_unref(anzeige);
}

// Thunar's list view: a click on a row selects that row alone, as a click with the mouse does.
// The side pane's rows are named by what they show.
TEST_F(Programme, ThunarZeileErsetztDieAuswahl) {
  auto dateien = ordner() + "/dateien";
  std::filesystem::create_directories(dateien);
  for (int i = 1; i <= 6; ++i) std::ofstream(dateien + "/datei" + std::to_string(i) + ".txt") << i << "\n";
  Kind thunar({"thunar", dateien});
  ASSERT_TRUE(gestartet(thunar.pid()));
  ASSERT_EQ(std::system("xdotool key ctrl+2"), 0);  // the detailed list
  // The file list: the table with a row per file (the side pane is a table too).
  auto tabelle = [&]() -> AtspiAccessible* {
    AtspiAccessible* app = hilfe::element(thunar.pid(), "application");
    AtspiAccessible* t = hilfe::suche(app, [](AtspiAccessible* a) {
      AtspiTable* ti = atspi_accessible_get_table_iface(a);
      bool ja = ti && atspi_table_get_n_rows(ti, nullptr) == 6;
      if (ti) g_object_unref(ti);
      return ja;
    });
    if (app) g_object_unref(app);
    return t;
  };
  // datei1 and datei2 are selected when the goal starts.
  ASSERT_TRUE(warteBis([&] {
    AtspiAccessible* t = tabelle();
    if (!t) return false;
    AtspiTable* ti = atspi_accessible_get_table_iface(t);
    bool ok = ti && atspi_table_get_n_rows(ti, nullptr) == 6 && atspi_table_add_row_selection(ti, 0, nullptr) &&
              atspi_table_add_row_selection(ti, 1, nullptr);
    if (ti) g_object_unref(ti);
    g_object_unref(t);
    return ok;
  }));
  auto gewaehlt = [&] {
    std::vector<int> r;
    AtspiAccessible* t = tabelle();
    if (!t) return r;
    AtspiTable* ti = atspi_accessible_get_table_iface(t);
    if (GArray* z = ti ? atspi_table_get_selected_rows(ti, nullptr) : nullptr) {
      for (guint i = 0; i < z->len; ++i) r.push_back(g_array_index(z, gint, i));
      g_array_unref(z);
    }
    if (ti) g_object_unref(ti);
    g_object_unref(t);
    return r;
  };
  ASSERT_EQ(gewaehlt(), (std::vector<int>{0, 1}));
  modell({{{"aktionen", {{{"klick", {{"rolle", "Zeile"}, {"name", "datei5.txt · 2 Bytes · Einfaches Textdokument · Heute"}}}}}}},
          {{"aktionen", {{{"fertig", "Gewählt."}}}}}});
  auto e = pelkon("Wähle datei5.txt aus", "Thunar-Dateiverwaltung");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Gewählt.");
  // The side pane's rows read as they show, without the text of the renderers they hide.
  auto a = anfragen();
  ASSERT_FALSE(a.empty());
  auto liste = a[0]["messages"].back()["content"].get<std::string>();
  EXPECT_NE(liste.find(" Zeile „Orte“\n"), std::string::npos) << liste;
  EXPECT_EQ(liste.find("Orte · Orte"), std::string::npos) << liste;
  EXPECT_TRUE(warteBis([&] { return gewaehlt() == std::vector<int>{4}; }, 5s)) << gewaehlt().size();
}

// Dolphin (Qt, KDE): its icon view is a table that says it has no rows, yet shows a cell per file;
// the files are listed, and one is renamed through the menu as a user does it with the keyboard.
TEST_F(Programme, DolphinZeigtDieDateienUndBenenntUm) {
  auto dateien = ordner() + "/dateien";
  std::filesystem::create_directories(dateien);
  for (auto name : {"eins.txt", "zwei.txt", "drei.txt"}) std::ofstream(dateien + "/" + name) << name << "\n";
  // With its menu bar, as the menu commands need, and a click that selects (not opens).
  const std::string einstellungen = konfig();
  std::filesystem::create_directories(einstellungen);
  std::ofstream(einstellungen + "/dolphinrc") << "[MainWindow]\nMenuBar=Enabled\n";
  std::ofstream(einstellungen + "/kdeglobals") << "[KDE]\nSingleClick=false\n";
  Kind dolphin({"dolphin", "--new-window", dateien});
  ASSERT_TRUE(gestartet(dolphin.pid()));
  ASSERT_TRUE(warteBis([&] {
    AtspiAccessible* z = hilfe::element(dolphin.pid(), "table cell", "zwei.txt");
    if (z) g_object_unref(z);
    return z != nullptr;
  }));
  // drei.txt has the focus; the key moves it, and the selection, to eins.txt beside it.
  modell({{{"aktionen", {{{"taste", "right"}}}}},
          {{"aktionen", {{{"menue", "Datei > Umbenennen ..."}}}}},
          {{"aktionen", {{{"tippen", "vier"}, {"enter", true}}}}},
          {{"aktionen", {{{"fertig", "Umbenannt."}}}}}});
  auto e = pelkon("Benenne eins.txt in vier.txt um", "Dolphin");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Umbenannt.");
  auto a = anfragen();
  ASSERT_FALSE(a.empty());
  auto liste = a[0]["messages"].back()["content"].get<std::string>();
  for (auto zeile : {" Zelle „drei.txt“ [aktiv]\n", " Zelle „eins.txt“\n", " Zelle „zwei.txt“\n"})
    EXPECT_NE(liste.find(zeile), std::string::npos) << zeile << "\n" << liste;
  EXPECT_TRUE(warteBis([&] { return std::filesystem::exists(dateien + "/vier.txt"); }, 10s))
      << a.back()["messages"].back()["content"].get<std::string>();
  EXPECT_FALSE(std::filesystem::exists(dateien + "/eins.txt"));
}

// Thunar: F10 opens the menu bar's first menu, as it does for a user; its commands then show. The dialog one
// of them opens reads and takes its keys while the run goes on: Return makes the folder.
TEST_F(Programme, ThunarOeffnetDasMenueMitF10) {
  auto dateien = ordner() + "/dateien";
  std::filesystem::create_directories(dateien);
  Kind thunar({"thunar", dateien});
  ASSERT_TRUE(gestartet(thunar.pid()));
  modell({{{"aktionen", {{{"taste", "f10"}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Menüpunkt"}, {"name", "Ordner erstellen …"}}}}}}},
          {{"aktionen", {{{"taste", "enter"}}}}},
          {{"aktionen", {{{"fertig", "Ordner da."}}}}}});
  auto e = pelkon("Leg einen Ordner an", "Thunar-Dateiverwaltung");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Ordner da.");
  EXPECT_TRUE(warteBis([&] { return std::filesystem::is_directory(dateien + "/Neuer Ordner"); }, 5s));
  auto a = anfragen();
  ASSERT_EQ(a.size(), 4u);
  EXPECT_NE(a[1].dump().find("Menüpunkt „Ordner erstellen …“"), std::string::npos);
  EXPECT_NE(a[2].dump().find("FENSTER: Neuen Ordner erstellen"), std::string::npos);
}

// Delete in a file manager moves the chosen file to the trash, Shift+Delete removes it for good: both are
// asked like the trash command, and on no the file stays.
TEST_F(Programme, ThunarFragtVorEntfernen) {
  auto dateien = ordner() + "/dateien";
  std::filesystem::create_directories(dateien);
  std::ofstream(dateien + "/brief.txt") << "Hallo\n";
  Kind thunar({"thunar", dateien});
  ASSERT_TRUE(gestartet(thunar.pid()));
  ASSERT_EQ(std::system("xdotool key ctrl+2"), 0);  // the detailed list
  for (const char* taste : {"delete", "shift+delete"}) {
    SCOPED_TRACE(taste);
    modell({{{"aktionen", {{{"klick", {{"rolle", "Zeile"}, {"beginn", "brief.txt"}}}}}}},
            {{"aktionen", {{{"taste", taste}}}}},
            {{"aktionen", {{{"fertig", "Gelöscht."}}}}}});
    auto e = pelkon("Lösch brief.txt", "Thunar-Dateiverwaltung");
    ASSERT_FALSE(e.zeilen.empty());
    EXPECT_EQ(e.zeilen.back(), "Nicht gemacht, du hast abgelehnt.");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(std::filesystem::exists(dateien + "/brief.txt"));
    server_.reset();
  }
}

// Opening by a kind of program finds the file manager, not its settings; the bulk renamer opens
// inside the running file manager and counts as opened at once.
TEST_F(Programme, ThunarOeffnetNachGattungUndImLaufendenProzess) {
  auto dateien = ordner() + "/dateien";
  std::filesystem::create_directories(dateien);
  Kind thunar({"thunar", dateien});
  ASSERT_TRUE(gestartet(thunar.pid()));
  // The first goal names a kind of program, through the model; the second the program itself.
  modell({{{"aktionen", {{{"oeffnen", "Dateiverwaltung"}}}}}, {{"aktionen", {{{"fertig", "Offen."}}}}}});
  auto e = pelkon("Mach die Dateiverwaltung auf", "Thunar-Dateiverwaltung");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Offen.");
  // The file manager's own window stays in front, not its settings dialog (the same process shows both).
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(vorne(), "dateien - Thunar");
  ASSERT_EQ(anfragen().size(), 2u);

  auto anfang = std::chrono::steady_clock::now();
  e = pelkon("öffne Massenumbenennen");
  auto dauer = std::chrono::steady_clock::now() - anfang;
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Ist offen.");
  EXPECT_LT(dauer, 10s);
  EXPECT_TRUE(warteBis([&] {
    auto w = x11::aktivesFenster(d_.get());
    return w && x11::pidVon(d_.get(), *w) == thunar.pid() && vorne().find("Massenumbenennen") != std::string::npos;
  }, 5s)) << vorne();
  EXPECT_EQ(anfragen().size(), 2u);
}

// Writes the everyday documents (rechnung.pdf, einkauf.fods) into the desktop's folder.
void dokumente() {
  ASSERT_EQ(std::system((std::string(PELKON_PYTHON) + " " + PELKON_QUELLE + "/tools/fixtures/dokumente.py " + ordner()).c_str()), 0);
}

// evince: the text of the page on screen and the tool bar's values reach the model.
TEST_F(Programme, EvinceSeitentextErreichtDasModell) {
  ASSERT_NO_FATAL_FAILURE(dokumente());
  Kind betrachter({"evince", ordner() + "/rechnung.pdf"});
  ASSERT_TRUE(gestartet(betrachter.pid()));
  ASSERT_TRUE(warteBis([&] {
    auto t = textVon(hilfe::element(betrachter.pid(), "page"));
    return t && t->find("129,90") != std::string::npos;
  }));
  modell({{{"aktionen", {{{"fertig", "129,90 EUR."}}}}}});
  auto e = pelkon("Wie hoch ist der Betrag?", "Dokumentenbetrachter");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "129,90 EUR.");
  auto a = anfragen();
  ASSERT_EQ(a.size(), 1u);
  auto liste = a[0]["messages"].back()["content"].get<std::string>();
  // The page's text, and the tool bar's fields by the names of their boxes, the page count beside them.
  for (auto zeile : {"Text = Rechnung Nr. 4711 Betrag: 129,90 EUR", "Feld „Seite auswählen“ = 1\n", " Text = von 1\n",
                     "Feld „Vergrößerungsstufe festlegen“ = "})
    EXPECT_NE(liste.find(zeile), std::string::npos) << zeile << "\n" << liste;
}

// LibreOffice Calc: the sheet's millions of cells are read only where they show, as rows.
TEST_F(Programme, CalcZeigtDieSichtbarenZellen) {
  ASSERT_NO_FATAL_FAILURE(dokumente());
  std::unique_ptr<Kind> calc;
  ASSERT_NO_FATAL_FAILURE(starteCalc(calc, ordner() + "/einkauf.fods", "einkauf.fods"));
  modell({{{"aktionen", {{{"fertig", "Die Milch kostet 1,20."}}}}}});
  auto e = pelkon("Was kostet die Milch?", "LibreOffice Calc");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Die Milch kostet 1,20.");
  auto a = anfragen();
  ASSERT_EQ(a.size(), 1u);
  auto liste = a[0]["messages"].back()["content"].get<std::string>();
  // Texts, numbers and a formula's result, as the cells show them.
  for (auto zeile : {"Zeile „Artikel · Menge · Preis“", "Zeile „Milch · 2 · 1,2“", "Zeile „Summe · 8,5“"})
    EXPECT_NE(liste.find(zeile), std::string::npos) << zeile << "\n" << liste;
  // The tool bar's fields by the names of the boxes around them, the side bar's tabs by their boxes' descriptions.
  for (auto zeile : {"Feld „Font Size“ = 10 pt\n", "Schalter „Font Size“ = 0\n", "Schalter „Properties (Ctrl+Alt+1)“ = 1\n"})
    EXPECT_NE(liste.find(zeile), std::string::npos) << zeile << "\n" << liste;
}

// Calc: a cell is reached as a user without the mouse does, through the name box (the first field),
// and what is typed then lands in that cell, nowhere else.
TEST_F(Programme, CalcSchreibtInDieZelleDesNamenfelds) {
  ASSERT_NO_FATAL_FAILURE(dokumente());
  std::unique_ptr<Kind> calc;
  ASSERT_NO_FATAL_FAILURE(starteCalc(calc, ordner() + "/einkauf.fods", "einkauf.fods"));
  modell({{{"aktionen", {{{"klick", {{"rolle", "Feld"}}}}}}},
          {{"aktionen", {{{"tippen", "B3"}, {"enter", true}}}}},
          {{"aktionen", {{{"tippen", "3"}, {"enter", true}}}}},
          {{"aktionen", {{{"fertig", "Eingetragen."}}}}}});
  auto e = pelkon("Trag bei Milch als Menge 3 ein", "LibreOffice Calc");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Eingetragen.");
  auto soffice = vornePid();
  ASSERT_TRUE(soffice);
  EXPECT_TRUE(warteBis([&] { return zelleIn(*soffice, 2, 1) == "3"; }, 10s)) << zelleIn(*soffice, 2, 1).value_or("(kein Blatt)");
  EXPECT_EQ(zelleIn(*soffice, 2, 0), "Milch");
  EXPECT_EQ(zelleIn(*soffice, 0, 0), "Artikel");
  auto a = anfragen();
  ASSERT_EQ(a.size(), 4u);
  EXPECT_NE(a[3].dump().find("Zeile „Milch · 3 · 1,2“"), std::string::npos) << a[3]["messages"].back()["content"].get<std::string>();
}

// Calc: a click on a row puts the cell cursor into that row's first cell, as a click there does
// (the sheet selects no rows through the table interface, and the mouse would land a row too high).
TEST_F(Programme, CalcZeileFuehrtInIhreErsteZelle) {
  ASSERT_NO_FATAL_FAILURE(dokumente());
  std::unique_ptr<Kind> calc;
  ASSERT_NO_FATAL_FAILURE(starteCalc(calc, ordner() + "/einkauf.fods", "einkauf.fods"));
  modell({{{"aktionen", {{{"klick", {{"rolle", "Zeile"}, {"beginn", "Milch"}}}}}}},
          {{"aktionen", {{{"fertig", "Da."}}}}}});
  auto e = pelkon("Geh zur Milch", "LibreOffice Calc");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Da.");
  auto soffice = vornePid();
  ASSERT_TRUE(soffice);
  EXPECT_TRUE(warteBis([&] { return hatZustand(zelleVon(*soffice, 2, 0), ATSPI_STATE_FOCUSED); }, 5s));
  auto a = anfragen();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_NE(a[1]["messages"].back()["content"].get<std::string>().find(" Feld = A3\n"), std::string::npos)
      << a[1]["messages"].back()["content"].get<std::string>();
}

// LibreOffice reports everything below its native menu bar as if the bar were not there; the sheet's
// rows are still placed where they show: the mouse at the middle of a row's first cell lands in it.
TEST_F(Programme, CalcZeilenLiegenWoSieZuSehenSind) {
  ASSERT_NO_FATAL_FAILURE(dokumente());
  std::unique_ptr<Kind> calc;
  ASSERT_NO_FATAL_FAILURE(starteCalc(calc, ordner() + "/einkauf.fods", "einkauf.fods"));
  auto soffice = vornePid();
  ASSERT_TRUE(soffice);
  hilfe::NurLesen lesen;
  Bild bild(lesen.plattform, Programm{*soffice, "LibreOffice Calc", {}});
  auto zeile = std::find_if(bild.teile.begin(), bild.teile.end(), [](const Teil& t) { return t.name == "Milch · 2 · 1,2"; });
  ASSERT_NE(zeile, bild.teile.end()) << bild.beschreibung("");
  auto x = static_cast<int>(zeile->rahmen.x + 20), y = static_cast<int>(zeile->rahmen.y + zeile->rahmen.hoehe / 2);
  ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1").c_str()), 0);
  EXPECT_TRUE(warteBis([&] { return hatZustand(zelleVon(*soffice, 2, 0), ATSPI_STATE_FOCUSED); }, 5s))
      << "geklickt bei " << x << "," << y;
}

// Calc opening a CSV file asks first how to import it. That dialog's window carries only the
// office suite's class, yet it is Calc's: a goal naming Calc reaches it, and its OK opens the table.
TEST_F(Programme, CalcNimmtDenImportDialogEinerCsvDateiAn) {
  auto pfad = ordner() + "/einkauf.csv";
  std::ofstream(pfad) << "Artikel;Preis\nBrot;2,50\nMilch;1,20\n";
  std::unique_ptr<Kind> calc;
  ASSERT_NO_FATAL_FAILURE(starteCalc(calc, pfad, "Text Import"));
  modell({{{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "OK"}}}}}}},
          {{"aktionen", {{{"fertig", "Importiert."}}}}}});
  auto e = pelkon("Importiere die Datei", "LibreOffice Calc");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Importiert.");
  auto a = anfragen();
  ASSERT_FALSE(a.empty());
  auto liste = a[0]["messages"].back()["content"].get<std::string>();
  EXPECT_NE(liste.find("AKTIVES PROGRAMM: LibreOffice Calc\nFENSTER: Text Import"), std::string::npos) << liste;
  auto soffice = vornePid();
  ASSERT_TRUE(soffice);
  EXPECT_TRUE(warteBis([&] { return zelleIn(*soffice, 2, 0) == "Milch"; }, 30s)) << zelleIn(*soffice, 2, 0).value_or("(kein Blatt)");
}

// A form: each field is named by the label in its row, not by the form's heading above them all, so
// the choice's click is no question (the heading "Bestellung" reads as an order); the typed name and
// the chosen colour are what the form hands back.
TEST_F(Programme, FormularFelderTragenIhreBeschriftung) {
  Kind formular({"zenity", "--forms", "--text=Bestellung", "--add-combo=Farbe", "--combo-values=Rot|Blau",
                 "--add-entry=Name"});
  ASSERT_TRUE(bereit(formular.pid()));
  modell({{{"aktionen", {{{"tippen", {{"rolle", "Feld"}, {"name", "Name"}}}, {"text", "Anna"}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Menüknopf"}, {"name", "Farbe"}}}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Menüpunkt"}, {"name", "Blau"}}}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "Ok"}}}}}}},
          {{"aktionen", {{{"fertig", "Ausgefüllt."}}}}}});
  auto e = pelkon("Trag Anna ein und nimm Blau", "zenity");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Ausgefüllt.");
  auto a = anfragen();
  ASSERT_FALSE(a.empty());
  auto liste = a[0]["messages"].back()["content"].get<std::string>();
  for (auto zeile : {" Feld „Name“\n", " Menüknopf „Farbe“\n"}) EXPECT_NE(liste.find(zeile), std::string::npos) << zeile << liste;
  EXPECT_EQ(liste.find("„Bestellung“"), std::string::npos) << liste;
  EXPECT_TRUE(warteBis([&] { return formular.bisher() == "Blau|Anna\n"; }, 10s)) << formular.bisher();
}

// Claws Mail (GTK 3, in English): the compose window's recipient rows sit on the header tab's page,
// which reads as part of the tab; they are listed, typed into, and the saved draft carries the recipient.
TEST_F(Programme, ClawsEntwurfBehaeltDenEmpfaenger) {
  const std::string heim = std::getenv("HOME");
  ASSERT_EQ(std::system((std::string(PELKON_QUELLE) + "/tools/fixtures/claws_konto.sh").c_str()), 0);
  Kind claws({"env", "LANG=en_US.UTF-8", "LC_ALL=en_US.UTF-8", "LANGUAGE=en_US", "claws-mail", "--compose", "mailto:"});
  ASSERT_TRUE(warteBis([&] { return vorne().find("Compose message") != std::string::npos; }, 30s)) << vorne();
  modell({{{"aktionen", {{{"tippen", {{"rolle", "Feld"}, {"name", "Use to autocomplete from addressbook"}}}, {"text", "bob@example.org"}},
                         {{"tippen", {{"rolle", "Feld"}, {"name", "Subject:"}}}, {"text", "Einkauf"}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "Draft"}}}}}}},
          {{"aktionen", {{{"fertig", "Gespeichert."}}}}}});
  auto e = pelkon("Schreib an bob@example.org wegen Einkauf und heb es als Entwurf auf", "Claws Mail");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Gespeichert.");
  auto a = anfragen();
  ASSERT_FALSE(a.empty());
  auto liste = a[0]["messages"].back()["content"].get<std::string>();
  for (auto zeile : {" Feld „Use to autocomplete from addressbook“", " Knopf „Clear“\n", " Feld „From:“ = Anna Schmidt <anna@example.org>\n"})
    EXPECT_NE(liste.find(zeile), std::string::npos) << zeile << "\n" << liste;
  auto entwurf = [&] {
    std::string text;
    for (auto& d : std::filesystem::directory_iterator(heim + "/Mail/draft")) {
      std::ifstream f(d.path());
      text += std::string(std::istreambuf_iterator<char>(f), {});
    }
    return text;
  };
  EXPECT_TRUE(warteBis([&] {
    auto t = entwurf();
    return t.find("\nTo: bob@example.org") != std::string::npos && t.find("\nSubject: Einkauf") != std::string::npos;
  }, 10s)) << entwurf() << "\n" << a.back()["messages"].back()["content"].get<std::string>();
}

// LibreOffice Writer (in English, whatever language packs are installed): a dialog opened through the
// menu is the window in front, though the document keeps the bus's active state; its field is read and
// typed into, and what it inserts lands in the document.
TEST_F(Programme, WriterDialogAusDemMenueWirdGelesen) {
  auto pfad = ordner() + "/haus.txt";
  std::ofstream(pfad) << "Das ist ein Haus.\n";
  hilfe::officeAufEnglisch();
  Kind writer({"lowriter", "--norestore", "--nologo", pfad});
  ASSERT_TRUE(warteBis([&] { return vorne().find("haus.txt") != std::string::npos; }, 90s)) << vorne();
  auto soffice = vornePid();
  ASSERT_TRUE(soffice);
  // The command is enabled once the document has loaded.
  hilfe::NurLesen lesen;
  ASSERT_TRUE(warteBis([&] {
    Bild bild(lesen.plattform, Programm{*soffice, "LibreOffice Writer", {}});
    return std::any_of(bild.menue.begin(), bild.menue.end(),
                       [](const Befehl& b) { return b.pfad == "Table > Insert Table..."; });
  }, 60s));
  modell({{{"aktionen", {{{"menue", "Table > Insert Table..."}}}}},
          {{"aktionen", {{{"tippen", {{"rolle", "Feld"}, {"name", "Name:"}}}, {"text", "Preise"}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "Insert"}}}}}}},
          {{"aktionen", {{{"fertig", "Eingefügt."}}}}}});
  auto e = pelkon("Füge eine Tabelle namens Preise ein", "LibreOffice Writer");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Eingefügt.");
  auto a = anfragen();
  ASSERT_GE(a.size(), 2u);
  auto dialog = a[1]["messages"].back()["content"].get<std::string>();
  EXPECT_NE(dialog.find("FENSTER: Insert Table\n"), std::string::npos) << vorne() << "\n" << dialog;
  auto tabelle = [&] {
    AtspiAccessible* t = hilfe::element(*soffice, "table");
    std::string name;
    if (t) {
      gchar* n = atspi_accessible_get_name(t, nullptr);
      name = n ? n : "";
      g_free(n);
      g_object_unref(t);
    }
    return name;
  };
  // The field held "Table1"; the typed name follows it.
  EXPECT_TRUE(warteBis([&] { return tabelle().find("Preise") != std::string::npos; }, 10s))
      << tabelle() << "\n" << a.back()["messages"].back()["content"].get<std::string>();
}

// A page of the loopback form server in a browser: `argv` is the browser with its options, the
// profile directory appended to its last piece. Returns once the page's element (AT-SPI role and
// name) has its place; the server's output holds the form's submissions.
void Programme::imBrowser(std::unique_ptr<Kind>& seite, std::unique_ptr<Kind>& browser, std::vector<std::string> argv,
                          const std::string& pfad, const std::string& titelText, const std::string& rolle,
                          const std::string& name) {
  seite = std::make_unique<Kind>(std::vector<std::string>{std::string(PELKON_QUELLE) + "/tools/fixtures/formularseite.py"});
  ASSERT_TRUE(warteBis([&] { return seite->bisher().find('\n') != std::string::npos; }));
  std::string port = seite->bisher().substr(0, seite->bisher().find('\n'));
  seite->verwirf();
  auto profil = ordner() + "/profil";
  std::filesystem::create_directories(profil);
  std::ofstream(profil + "/user.js") << "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                                     << "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
                                     << "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n";
  argv.back() += profil;
  argv.push_back("http://127.0.0.1:" + port + pfad);
  browser = std::make_unique<Kind>(argv);
  ASSERT_TRUE(bereit(browser->pid()));
  ASSERT_TRUE(warteBis([&] { return titel(browser->pid()).find(titelText) != std::string::npos; }, 30s))
      << titel(browser->pid());
  // Browsers fill their accessibility tree after the page shows.
  ASSERT_TRUE(warteBis([&] { return hilfe::mitte(browser->pid(), rolle, name).has_value(); }, 20s));
}

// A number input in a web page is a field one types into; the number typed replaces the one it held.
void Programme::zahlImBrowser(const std::string& name, std::vector<std::string> argv) {
  std::unique_ptr<Kind> seite, browser;
  ASSERT_NO_FATAL_FAILURE(imBrowser(seite, browser, argv, "/bestellung", "Bestellung", "spin button", "Anzahl"));
  modell({{{"aktionen", {{{"tippen", {{"rolle", "Feld"}, {"name", "Anzahl"}}}, {"text", "12"}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "Weiter"}}}}}}},
          {{"aktionen", {{{"fertig", "Bestellt."}}}}}});
  auto e = pelkon("Bestelle 12 Stück", name);
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Bestellt.");
  // The field held 1: 12 is sent, not 112.
  auto a = anfragen();
  EXPECT_TRUE(warteBis([&] { return seite->bisher() == "anzahl=12\n"; }, 10s))
      << seite->bisher() << (a.empty() ? "" : a.back()["messages"].back()["content"].get<std::string>());
}

// An everyday form: every value on screen is listed once (the choice with its selected option, the
// basket's rows with the links in their cells), and nothing that does not show (the closed choice's
// options, a tab in the background, the words inside links again). Text typed into its note and the
// option chosen in its open select go off with the form.
void Programme::lieferungImBrowser(const std::string& name, std::vector<std::string> argv) {
  std::unique_ptr<Kind> seite, browser;
  ASSERT_NO_FATAL_FAILURE(imBrowser(seite, browser, argv, "/lieferung", "Lieferadresse", "entry", "Hinweis"));
  modell({{{"aktionen", {{{"tippen", {{"rolle", "Textfeld"}, {"name", "Hinweis"}}}, {"text", " und warten"}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Menüknopf"}, {"name", "Versand"}}}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Menüpunkt"}, {"name", "Standard"}}}}}}},
          {{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "Weiter"}}}}}}},
          {{"aktionen", {{{"fertig", "Abgeschickt."}}}}}});
  auto e = pelkon("Ergänze beim Hinweis „und warten“, nimm den Standardversand und schick die Adresse ab", name);
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Abgeschickt.");
  auto a = anfragen();
  ASSERT_FALSE(a.empty());
  auto liste = a[0]["messages"].back()["content"].get<std::string>();
  // The listed elements, without their numbers and focus marks.
  std::vector<std::string> elemente;
  std::istringstream zeilen(liste);
  for (std::string z; std::getline(zeilen, z);) {
    std::smatch m;
    if (std::regex_match(z, m, std::regex("[0-9]+ (.*?)( \\[aktiv\\])?"))) elemente.push_back(m[1]);
  }
  for (auto zeile : {"Link „Startseite“", "Überschrift = Lieferadresse", "Feld „Name“ = Anna Schmidt",
                     "Feld „Straße“ = Hauptstraße 5", "Feld „Ort“ = Berlin", "Menüknopf „Versand“ = Express",
                     "Schalter „Als Geschenk verpacken“ = 1", "Textfeld „Hinweis“ = Bitte klingeln",
                     "Zeile „Kochbuch · 2 · 49,90 EUR · Entfernen“", "Zeile „Teekanne · 1 · 80,00 EUR · Entfernen“",
                     "Text = Summe: 129,90 EUR", "Knopf „Weiter“", "Link „Datenschutz“"})
    EXPECT_EQ(std::count(elemente.begin(), elemente.end(), zeile), 1) << zeile << "\n" << liste;
  EXPECT_EQ(std::count(elemente.begin(), elemente.end(), "Text"), 0) << liste;
  for (auto zeile : {"Menüpunkt „Standard“", "Menüpunkt „Express“", "Text = Startseite", "Text = Lieferadresse",
                     "Link „Wikipedia“"})
    EXPECT_EQ(std::count(elemente.begin(), elemente.end(), zeile), 0) << zeile << "\n" << liste;
  EXPECT_TRUE(warteBis([&] { return seite->bisher().find("&hinweis=Bitte+klingeln+und+warten\n") != std::string::npos; }, 10s))
      << seite->bisher();
  EXPECT_NE(seite->bisher().find("name=Anna+Schmidt&"), std::string::npos) << seite->bisher();
  EXPECT_NE(seite->bisher().find("&versand=Standard&"), std::string::npos) << seite->bisher();
}

// Return in a browser may send a form: typed with `enter` or pressed as a key, it is asked about first, and
// without a terminal to answer on the answer is no. The page never gets the form.
void Programme::returnImBrowser(const std::string& name, std::vector<std::string> argv) {
  std::unique_ptr<Kind> seite, browser;
  ASSERT_NO_FATAL_FAILURE(imBrowser(seite, browser, argv, "/bestellung", "Bestellung", "spin button", "Anzahl"));
  const json feld = {{"rolle", "Feld"}, {"name", "Anzahl"}};
  const json faelle[] = {
      {{"tippen", feld}, {"text", "2"}, {"enter", true}},
      {{"taste", "Return"}},
      {{"taste", "enter"}},
  };
  for (const auto& aktion : faelle) {
    SCOPED_TRACE(aktion.dump());
    modell({{{"aktionen", {aktion}}}, {{"aktionen", {{{"fertig", "Abgeschickt."}}}}}});
    auto e = pelkon("Trag die Anzahl ein", name);
    ASSERT_FALSE(e.zeilen.empty());
    EXPECT_EQ(e.zeilen.back(), "Nicht gemacht, du hast abgelehnt.");
  }
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(seite->bisher(), "");
}

const std::vector<std::string> chromium = {"chromium", "--no-sandbox", "--no-first-run",
                                          "--force-renderer-accessibility", "--user-data-dir="};

TEST_F(Programme, FirefoxZahlenfeldNimmtGetippteZahl) {
  zahlImBrowser("Firefox ESR", {"firefox-esr", "--no-remote", "--profile", ""});
}

TEST_F(Programme, ChromiumZahlenfeldNimmtGetippteZahl) {
  zahlImBrowser("Chromium", chromium);
}

TEST_F(Programme, FirefoxFormularZeigtWasDaStehtUndNimmtText) {
  lieferungImBrowser("Firefox ESR", {"firefox-esr", "--no-remote", "--profile", ""});
}

TEST_F(Programme, ChromiumFormularZeigtWasDaStehtUndNimmtText) {
  lieferungImBrowser("Chromium", chromium);
}

TEST_F(Programme, FirefoxReturnWirdGefragt) {
  returnImBrowser("Firefox ESR", {"firefox-esr", "--no-remote", "--profile", ""});
}

TEST_F(Programme, ChromiumReturnWirdGefragt) {
  returnImBrowser("Chromium", chromium);
}

}  // namespace
}  // namespace pelkon
