// The snapshot read in bulk (the program's cache, reads kept in flight) lists exactly what the
// element-by-element read lists: same listing, same frames, same menu, on real programs.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "desktop/lesen_hilfe.h"
#include "platform/leer.h"
#include "platform/linux/atspi/vorrat.h"
#include "platform/linux/x11/fenster.h"
#include "platform/linux/atspi/zugang.h"
#include "screen/bild.h"

namespace pelkon {
namespace {

using namespace std::chrono_literals;

// Everything a snapshot holds, as text: the listing, each element's frame and focus, every command.
std::string abbild(const Bild& b) {
  std::ostringstream s;
  s << b.beschreibung("") << "\n--\n";
  for (auto& t : b.teile)
    s << t.rahmen.x << ',' << t.rahmen.y << ' ' << t.rahmen.breite << 'x' << t.rahmen.hoehe << (t.aktiv ? " *" : "")
      << '\n';
  s << "--\n";
  for (auto& m : b.menue) s << m.pfad << '\n';
  return s.str();
}

// A clock that runs at a quarter of real time: the element-by-element reference of a slow program
// (LibreOffice answers each call late) gets four times the read's budget, so it is not cut short.
class ViertelUhr : public EchteUhr {
 public:
  Zeitpunkt jetzt() override { return start_ + (EchteUhr::jetzt() - start_) / 4; }

 private:
  Zeitpunkt start_ = std::chrono::steady_clock::now();
};

// Whether the bulk read ran: from the program's cache, from the window without one, or not at all.
enum class Cache { gelesen, ohne, fehlt };

class Sammeln : public ::testing::Test {
 protected:
  AtspiZugang gesammelt, einzeln;
  LeereEreignisse ereignisse;
  LeererArbeitsplatz arbeitsplatz;
  EchteUhr uhr;
  LeereKatalogquelle quelle;
  LeeresMikrofon mikrofon;
  Plattform mitVorrat{gesammelt, ereignisse, arbeitsplatz, uhr, quelle, mikrofon};
  Plattform ohneVorrat{einzeln, ereignisse, arbeitsplatz, uhr, quelle, mikrofon};
  ViertelUhr langsam;
  Plattform ohneVorratLangsam{einzeln, ereignisse, arbeitsplatz, langsam, quelle, mikrofon};

  void SetUp() override { einzeln.setzeSammeln(false); }

  std::unique_ptr<hilfe::Kind> starte(std::vector<std::string> argv) {
    auto p = std::make_unique<hilfe::Kind>(std::move(argv));
    EXPECT_GT(p->pid(), 0);
    EXPECT_TRUE(hilfe::warteAufFenster(einzeln, p->pid())) << "kein lesbares Fenster";
    return p;
  }

  // Calc with one of the everyday documents, once its window is in front (localc starts Calc
  // through scripts: the window tells its process). Returns that process, 0 when it did not show.
  int32_t starteCalc(const std::string& datei) {
    std::string ordner = std::getenv("PELKON_SCHREIBTISCH");
    EXPECT_EQ(std::system((hilfe::fixture("dokumente.py") + " " + ordner).c_str()), 0);
    hilfe::officeAufEnglisch();
    calc_ = std::make_unique<hilfe::Kind>(std::vector<std::string>{"localc", "--norestore", "--nologo", ordner + "/" + datei});
    auto d = x11::verbinde();
    int32_t pid = 0;
    EXPECT_TRUE(hilfe::warteBis([&] {
      auto w = x11::aktivesFenster(d.get());
      std::string titel = w ? x11::text(d.get(), *w, "_NET_WM_NAME").value_or("") : "";
      // Its first start shows the tip of the day over the document.
      if (titel.find("Tip") != std::string::npos) {
        EXPECT_EQ(std::system("xdotool key Escape"), 0);
      }
      if (titel.find(datei) == std::string::npos) return false;
      pid = x11::pidVon(d.get(), *w).value_or(0);
      return pid > 0;
    }, 120s)) << "Calc zeigt " << datei << " nicht";
    EXPECT_TRUE(hilfe::warteAufFenster(einzeln, pid)) << "kein lesbares Fenster";
    // Its tool bars fill in for a while after the start: until two listings agree.
    std::string vorher;
    hilfe::warteBis([&] {
      auto jetzt = Bild(mitVorrat, Programm{pid, "LibreOffice Calc", {}}).beschreibung("");
      return std::exchange(vorher, jetzt) == jetzt;
    }, 30s);
    return pid;
  }
  std::unique_ptr<hilfe::Kind> calc_;

  // Both ways until two snapshots agree (a program may still be settling after its start); the
  // bulk read must have used the cache where the program has one.
  void vergleiche(const hilfe::Kind& p, const std::string& name, Cache cache, bool leer = false) {
    vergleiche(p.pid(), name, cache, leer);
  }
  void vergleiche(int32_t pid, const std::string& name, Cache cache, bool leer = false, bool langsamesVorbild = false) {
    Programm programm{pid, name, {}};
    std::string mit, ohne;
    long rufe = 0;
    for (int versuch = 0; versuch < 3; ++versuch) {
      long vorher = atspi::sammelRufe();
      Bild b(mitVorrat, programm);
      rufe = atspi::sammelRufe() - vorher;
      mit = abbild(b);
      ohne = abbild(Bild(langsamesVorbild ? ohneVorratLangsam : ohneVorrat, programm));
      if (mit == ohne) break;
    }
    EXPECT_EQ(mit, ohne);
    EXPECT_EQ(mit.find("FENSTER: keins lesbar") != std::string::npos, leer) << mit;
    // Not read in bulk, it makes no more than the cache call and the look-up of the program's own
    // connection.
    if (cache != Cache::fehlt) EXPECT_GT(rufe, 2) << "nichts wurde gebündelt gelesen";
    else EXPECT_LE(rufe, 2) << "ein Programm, das nicht antwortet, wird nicht gebündelt gelesen";
  }
};

TEST_F(Sammeln, Gtk3WidgetFactory) {
  auto p = starte({"gtk3-widget-factory"});
  vergleiche(*p, "gtk3-widget-factory", Cache::gelesen);
}

TEST_F(Sammeln, Gtk3MenueleisteEinesEditors) {
  auto p = starte({"mousepad"});
  vergleiche(*p, "Mousepad", Cache::gelesen);
}

TEST_F(Sammeln, Gtk3UntermenuesUndFormular) {
  auto p = starte({hilfe::fixture("formular.py")});
  vergleiche(*p, "formular", Cache::gelesen);
  auto q = starte({"galculator"});
  vergleiche(*q, "Galculator", Cache::gelesen);
}

TEST_F(Sammeln, GrosseTabelle) {
  auto p = starte({hilfe::fixture("tabelle.py"), "5000"});
  vergleiche(*p, "tabelle", Cache::gelesen);
}

TEST_F(Sammeln, SehrGrosseTabelle) {
  auto p = starte({hilfe::fixture("tabelle.py"), "50000"});
  vergleiche(*p, "tabelle", Cache::gelesen);
}

TEST_F(Sammeln, GerollteTabelle) {
  auto p = starte({hilfe::fixture("tabelle.py"), "5000", "2500"});
  ASSERT_TRUE(hilfe::warteBis([&] {
    return Bild(ohneVorrat, Programm{p->pid(), "tabelle", {}}).beschreibung("").find("Stadt 2500 ·") != std::string::npos;
  }));
  vergleiche(*p, "tabelle", Cache::gelesen);
}

TEST_F(Sammeln, Gtk4) {
  auto p = starte({"gnome-calculator"});
  // GTK 4 fills its cache lazily: it does not hold the windows, so the window is read without it.
  vergleiche(*p, "Taschenrechner", Cache::ohne);
}

TEST_F(Sammeln, QtOhneCache) {
  auto p = starte({"featherpad"});
  vergleiche(*p, "FeatherPad", Cache::ohne);
}

TEST_F(Sammeln, QtRechner) {
  auto p = starte({"kcalc"});
  vergleiche(*p, "KCalc", Cache::ohne);
}

// A spreadsheet: its cells on screen, read in bulk as rows. Read element by element, Calc's window
// takes longer than the read's budget, so the reference runs on a slower clock.
TEST_F(Sammeln, LibreOfficeBlatt) {
  int32_t pid = starteCalc("einkauf.fods");
  ASSERT_GT(pid, 0);
  vergleiche(pid, "LibreOffice Calc", Cache::ohne, false, true);
}

// A sheet of 200 rows is read whole, every time: the rows on screen one after the other, and what
// the window holds after the sheet.
TEST_F(Sammeln, LangesBlattVollstaendig) {
  int32_t pid = starteCalc("inventur.fods");
  ASSERT_GT(pid, 0);
  // The sheet's rows are the same every time; LibreOffice enables commands around them a while after
  // its window shows, so those are counted, not compared.
  auto blatt = [](const std::string& text) {
    auto anfang = text.find("Zeile „Teil 1 · ");
    auto ende = text.rfind("Zeile „Teil ");
    return anfang == std::string::npos ? std::string() : text.substr(anfang, text.find('\n', ende) - anfang);
  };
  std::string erstes;
  for (int lauf = 0; lauf < 3; ++lauf) {
    auto text = Bild(mitVorrat, Programm{pid, "LibreOffice Calc", {}}).beschreibung("");
    if (lauf == 0) erstes = blatt(text);
    EXPECT_EQ(blatt(text), erstes);
    int zeilen = 0;
    while (text.find("Zeile „Teil " + std::to_string(zeilen + 1) + " · ") != std::string::npos) ++zeilen;
    EXPECT_GE(zeilen, 20) << text;
    EXPECT_EQ(text.find("Zeile „Teil " + std::to_string(zeilen + 2) + " · "), std::string::npos) << text;
    // The tool bars and the status bar come after the sheet.
    auto nachher = text.substr(text.find("Zeile „Teil " + std::to_string(zeilen) + " · "));
    nachher = nachher.substr(0, nachher.find("MENÜBEFEHLE:"));
    EXPECT_GE(std::count(nachher.begin(), nachher.end(), '\n'), 50) << text;
  }
}

// A web page: the browser's own elements and the page's, once the page's field has a place.
TEST_F(Sammeln, FirefoxSeite) {
  hilfe::Kind seite({hilfe::fixture("formularseite.py")});
  ASSERT_TRUE(hilfe::warteBis([&] { return seite.bisher().find('\n') != std::string::npos; }));
  std::string port = seite.bisher().substr(0, seite.bisher().find('\n'));
  auto profil = std::string(std::getenv("PELKON_SCHREIBTISCH")) + "/profil";
  std::filesystem::create_directories(profil);
  std::ofstream(profil + "/user.js") << "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                                     << "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
                                     << "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n";
  auto p = starte({"firefox-esr", "--no-remote", "--profile", profil, "http://127.0.0.1:" + port + "/"});
  ASSERT_TRUE(hilfe::warteBis([&] { return hilfe::mitte(p->pid(), "entry", "Name").has_value(); }, 30s));
  vergleiche(*p, "Firefox ESR", Cache::gelesen);
}

TEST_F(Sammeln, AngehaltenesProgramm) {
  auto p = starte({hilfe::fixture("formular.py")});
  kill(p->pid(), SIGSTOP);
  vergleiche(*p, "formular", Cache::fehlt, true);
  kill(p->pid(), SIGCONT);
}

}  // namespace
}  // namespace pelkon
