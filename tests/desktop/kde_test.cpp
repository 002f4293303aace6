// Pelkon on a headless KWin session with native Wayland programs: Qt 5 (KCalc) and GTK 3 (gedit).
// Every effect is read back from the program or from the compositor.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <glib.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include "desktop/bedienen_hilfe.h"
#include "desktop/ziel_hilfe.h"
#include "input/tastatur.h"
#include "model/heim.h"
#include "platform/linux/x11/fenster.h"
#include "platform/linux/kwin/eingabe.h"
#include "platform/linux/kwin/ereignisse.h"
#include "platform/linux/kwin/fenster.h"
#include "platform/linux/kwin/kuerzel.h"
#include "platform/rechner.h"
#include "rules/text.h"
#include "screen/bild.h"

namespace pelkon {
namespace {

using hilfe::Kind;
using hilfe::modellVerbunden;
using hilfe::warteBis;
using nlohmann::json;
using namespace std::chrono_literals;

// Keys as the user presses them: through KWin's fake input of the test itself, which KWin handles like a
// keyboard's (global shortcuts included).
class Nutzer {
 public:
  void taste(uint32_t evdev, bool runter) {
    EXPECT_TRUE(e_.taste(evdev, runter));
    std::this_thread::sleep_for(15ms);
  }
  void kombination(bool runter) {
    if (runter)
      for (uint32_t k : {56u, 42u, 57u}) taste(k, true);  // Alt, Shift, Space
    else
      for (uint32_t k : {57u, 42u, 56u}) taste(k, false);
  }
  // Each character as the key and modifiers that give it on KWin's layout.
  void tippe(const std::string& t) {
    auto karte = e_.karte();
    ASSERT_TRUE(karte);
    for (const auto& z : text::zeichen(t)) {
      auto g = karte->griff(xkb_utf32_to_keysym(g_utf8_get_char(z.c_str())));
      ASSERT_TRUE(g) << z;
      if (g->umschalt) taste(42, true);
      tippe(g->code - 8);
      if (g->umschalt) taste(42, false);
    }
  }
  void tippe(uint32_t evdev) {
    taste(evdev, true);
    taste(evdev, false);
  }
  void klicke(Punkt p) {
    EXPECT_TRUE(e_.zeige(p));
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(e_.knopf(true));
    std::this_thread::sleep_for(30ms);
    EXPECT_TRUE(e_.knopf(false));
  }
  static constexpr uint32_t esc = 1, eingabe = 28;

 private:
  KWinEingabe e_;
};


class Kde : public hilfe::ZielTest {
 protected:
  void SetUp() override {
    ZielTest::SetUp();
    ASSERT_TRUE(kwin_.da()) << "KWin antwortet nicht";
  }
  // A window of the process is shown.
  std::optional<Fensterinfo> fensterVonPid(int32_t pid, std::chrono::milliseconds hoechstens = 15s) {
    std::optional<Fensterinfo> f;
    warteBis([&] {
      auto seine = fensterVon(fv_.fenster(), pid);
      if (!seine.empty()) f = seine.front();
      return f.has_value();
    }, hoechstens);
    return f;
  }
  bool vorne(int32_t pid) {
    return warteBis([&] {
      auto v = fv_.vorne();
      return v && v->pid == pid;
    }, 15s);
  }
  // A program started and its window as KWin lists it.
  struct Gestartet {
    std::unique_ptr<Kind> kind;
    Fensterinfo fenster;
  };
  Gestartet starte(std::vector<std::string> argv) {
    Gestartet g{std::make_unique<Kind>(std::move(argv)), {}};
    auto f = fensterVonPid(g.kind->pid());
    EXPECT_TRUE(f) << "kein Fenster";
    if (f) g.fenster = *f;
    return g;
  }

  // One pixel of the screen as KWin composes it (0xAARRGGBB), through its screenshot service.
  static std::optional<uint32_t> bildpunkt(Punkt p) {
    int rohr[2];
    if (pipe2(rohr, O_CLOEXEC) != 0) return std::nullopt;
    GUnixFDList* fds = g_unix_fd_list_new_from_array(&rohr[1], 1);
    std::string daten;
    std::thread leser([&] {
      char b[4096];
      ssize_t n;
      while ((n = read(rohr[0], b, sizeof b)) > 0) daten.append(b, size_t(n));
    });
    GError* fehler = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GVariant* antwort = bus ? g_dbus_connection_call_with_unix_fd_list_sync(
        bus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
        g_variant_new("(iiuua{sv}h)", gint(std::lround(p.x)), gint(std::lround(p.y)), 1u, 1u, nullptr, 0),
        G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NONE, 5000, fds, nullptr, nullptr, &fehler) : nullptr;
    g_object_unref(fds);
    leser.join();
    close(rohr[0]);
    if (bus) g_object_unref(bus);
    if (fehler) {
      ADD_FAILURE() << fehler->message;
      g_error_free(fehler);
    }
    if (!antwort) return std::nullopt;
    g_variant_unref(antwort);
    if (daten.size() < 4) return std::nullopt;
    uint32_t f;
    std::memcpy(&f, daten.data(), 4);
    return f;
  }

  KWinSkripte kwin_;
  KWinFensterverwalter fv_{kwin_};
};

TEST_F(Kde, DasProgrammVorneOhneNamen) {
  struct Fall {
    std::vector<std::string> argv;
    std::string name;
  };
  for (const auto& f : {Fall{{"kcalc"}, "KCalc"}, Fall{{"gedit"}, "gedit"}}) {
    Kind programm(f.argv);
    ASSERT_TRUE(fensterVonPid(programm.pid())) << f.name;
    ASSERT_TRUE(vorne(programm.pid())) << f.name;
    std::string bild;
    // Registered on the accessibility bus a moment after its window shows.
    EXPECT_TRUE(warteBis([&] {
      return (bild = vorschau()).find("AKTIVES PROGRAMM: " + f.name + "\n") != std::string::npos;
    }, 20s)) << f.name << "\n" << bild;
  }
}

// KWin lists both windows with their program's pid and the rectangles of frame and buffer; activating
// one puts it in front, which the program itself then reports (Qt marks its frame active).
TEST_F(Kde, FensterListeUndAktivieren) {
  auto [kcalc, k] = starte({"kcalc"});
  auto [gedit, g] = starte({"gedit"});
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(vorne(gedit->pid()));
  EXPECT_TRUE(k.wayland);
  EXPECT_GT(k.rahmen.breite, 100);
  // KWin draws Qt's title bar: the buffer lies inside the frame. GTK draws its own shadow outside it.
  EXPECT_GT(k.puffer.y, k.rahmen.y);
  EXPECT_LT(g.puffer.x, g.rahmen.x);
  EXPECT_NE(std::find(k.klassen.begin(), k.klassen.end(), "org.kde.kcalc"), k.klassen.end());

  // What KCalc itself says: Qt marks its frame active when the compositor gives it the keyboard.
  auto qtAktiv = [&] {
    AtspiAccessible* rahmen = hilfe::element(kcalc->pid(), "frame");
    if (!rahmen) return false;
    AtspiStateSet* z = atspi_accessible_get_state_set(rahmen);
    const bool aktiv = atspi_state_set_contains(z, ATSPI_STATE_ACTIVE);
    g_object_unref(z);
    g_object_unref(rahmen);
    return aktiv;
  };
  ASSERT_TRUE(warteBis([&] {
    AtspiAccessible* rahmen = hilfe::element(kcalc->pid(), "frame");
    if (rahmen) g_object_unref(rahmen);
    return rahmen != nullptr;
  }));
  EXPECT_FALSE(qtAktiv());
  ASSERT_TRUE(fv_.aktiviere(k.id, 2s));
  EXPECT_TRUE(warteBis(qtAktiv)) << "KCalc meldet sich nicht aktiv";
  ASSERT_TRUE(fv_.aktiviere(g.id, 2s));
  EXPECT_TRUE(warteBis([&] { return !qtAktiv(); }));
  EXPECT_FALSE(fv_.aktiviere(999999, 100ms)) << "ein Fenster, das es nicht gibt";
}

// A placed window stands where it was put and stays above the window the user then works in.
TEST_F(Kde, PlatzierenHaeltDasFensterOben) {
  auto [kcalc, k] = starte({"kcalc"});
  auto [gedit, g] = starte({"gedit"});
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(fv_.platziere(k.id, {326, 838}));
  ASSERT_TRUE(fv_.aktiviere(g.id, 2s));
  auto alle = fv_.fenster();
  auto oben = fensterVon(alle, kcalc->pid());
  ASSERT_FALSE(oben.empty());
  EXPECT_EQ(oben.front().rahmen.x, 326);
  EXPECT_EQ(oben.front().rahmen.y, 838);
  EXPECT_EQ(alle.back().pid, kcalc->pid()) << "KCalc liegt nicht mehr oben";
  EXPECT_EQ(fv_.vorne()->pid, gedit->pid());
}

// Keys go through KWin's fake input as the keys of KWin's German layout: umlauts plainly, € with AltGr,
// @ and capitals with their modifiers. A character the layout lacks is refused, not typed as another.
TEST_F(Kde, GetippterTextStehtImEditor) {
  auto rechner = neuePlattform(heim());
  Plattform& p = rechner->plattform();
  auto [gedit, g] = starte({"gedit"});
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(vorne(gedit->pid()));
  const std::string text = "Grüße aus Köln, 3 € @ Zoë?";
  const std::string ohne = "Grüße aus Köln, 3 € @ Zo";
  ASSERT_TRUE(schreibe(p, ohne, gedit->pid()));
  EXPECT_FALSE(schreibe(p, "ë", gedit->pid())) << "ë liegt auf keiner Taste des deutschen Layouts";
  std::string gelesen;
  EXPECT_TRUE(warteBis([&] {
    gelesen = Bild(p, Programm{gedit->pid(), "", {}}).beschreibung("");
    return gelesen.find(ohne) != std::string::npos;
  })) << gelesen;
  EXPECT_EQ(gelesen.find("Zoë"), std::string::npos);
}

// Each listed place is where the program draws it: clicks at the middle of KCalc's 7, 8, × and 9 and
// then = give 702.
TEST_F(Kde, TastenDesRechnersPerKlick) {
  auto rechner = neuePlattform(heim());
  Plattform& p = rechner->plattform();
  auto [kcalc, k] = starte({"kcalc"});
  ASSERT_FALSE(HasFailure());
  auto knopf = [&](const std::string& name) {
    std::optional<Teil> gefunden;
    warteBis([&] {
      for (auto& t : Bild(p, Programm{kcalc->pid(), "", {}}).teile)
        if (t.label() == "Knopf" && t.name == name && t.rahmen.breite > 0) gefunden = t;
      return gefunden.has_value();
    });
    return gefunden;
  };
  for (const char* name : {"7", "8", "×", "9", "="}) {
    auto t = knopf(name);
    ASSERT_TRUE(t) << name;
    const Punkt m{t->rahmen.x + t->rahmen.breite / 2, t->rahmen.y + t->rahmen.hoehe / 2};
    p.ereignisse.maus(m, true);
    std::this_thread::sleep_for(30ms);
    p.ereignisse.maus(m, false);
    std::this_thread::sleep_for(150ms);
    // KWin tells where the pointer went, so it can be put back.
    auto z = p.ereignisse.zeiger();
    ASSERT_TRUE(z);
    EXPECT_NEAR(z->x, m.x, 1);
    EXPECT_NEAR(z->y, m.y, 1);
  }
  std::string bild;
  EXPECT_TRUE(warteBis([&] {
    bild = Bild(p, Programm{kcalc->pid(), "", {}}).beschreibung("");
    return bild.find("Text = 702") != std::string::npos;
  })) << bild;
}

// Without the desktop entry KWin offers no fake input; Pelkon says what is missing and how to mend it,
// and pelkon --einrichten mends it with no new login.
TEST_F(Kde, OhneEintragSagtPelkonWasFehltUndEinrichtenHilft) {
  KWinEingabe eingabe;
  EXPECT_TRUE(eingabe.da()) << "der Test selbst hat einen Eintrag";
  Kind kcalc({"kcalc"});
  ASSERT_TRUE(fensterVonPid(kcalc.pid()));
  // A copy of the program elsewhere has no entry.
  const std::string kopie = hilfe::ordner() + "/pelkon-kopie";
  std::filesystem::copy_file(PELKON_PROGRAMM, kopie);
  std::filesystem::permissions(kopie, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  auto fehlt = [&] {
    Kind p({"sh", "-c", kopie + " --vorschau 2>&1 >/dev/null"}, true);
    return p.ausgabe(60s).value_or("endet nicht");
  };
  const std::string vorher = fehlt();
  EXPECT_NE(vorher.find("KWin lässt Pelkon noch nicht tippen und klicken"), std::string::npos) << vorher;
  EXPECT_NE(vorher.find("pelkon --einrichten"), std::string::npos) << vorher;

  Kind e({kopie, "--einrichten"}, true);
  auto aus = e.ausgabe(60s);
  ASSERT_TRUE(aus);
  EXPECT_EQ(e.status(), 0) << *aus;
  EXPECT_NE(aus->find("Pelkon ist für KDE Plasma eingerichtet"), std::string::npos) << *aus;
  EXPECT_EQ(fehlt(), "");
}

TEST_F(Kde, DasKuerzelMeldetDruckUndLoslassenAuchGehalten) {
  auto k = std::make_unique<KWinKuerzel>();
  ASSERT_TRUE(k->da());
  std::atomic<int> an{0}, aus{0};
  std::atomic<int64_t> gedrueckt{0}, losgelassen{0};
  auto jetzt = [] { return std::chrono::steady_clock::now().time_since_epoch().count(); };
  ASSERT_TRUE(k->melde([&] { ++an, gedrueckt = jetzt(); }, [&] { ++aus, losgelassen = jetzt(); }));
  Nutzer n;
  n.kombination(true);
  n.kombination(false);
  EXPECT_TRUE(warteBis([&] { return an == 1 && aus == 1; })) << an << " " << aus;
  // Held for a second: one press though the key repeats, no release until the keys come up.
  n.kombination(true);
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(an, 2);
  EXPECT_EQ(aus, 1);
  n.kombination(false);
  ASSERT_TRUE(warteBis([&] { return aus == 2; }));
  const auto gehalten = std::chrono::nanoseconds(losgelassen - gedrueckt);
  EXPECT_GT(gehalten, 900ms);
  EXPECT_LT(gehalten, 1300ms);
  // Pelkon gives it back when it ends; held by another program, Pelkon does not get it.
  k.reset();
  auto fremd = [](const std::string& methode, std::vector<std::string> dazu) {
    std::vector<std::string> argv = {"gdbus", "call", "--session", "--dest", "org.kde.kglobalaccel", "--object-path",
                                     "/kglobalaccel", "--method", "org.kde.KGlobalAccel." + methode,
                                     "['fremd', 'an', 'Fremd', 'An']"};
    argv.insert(argv.end(), dazu.begin(), dazu.end());
    Kind g(argv);
    return g.ausgabe(10s).value_or("");
  };
  fremd("doRegister", {});
  EXPECT_NE(fremd("setShortcutKeys", {"[([0x0A000020, 0, 0, 0],)]", "6"}).find("167772192"), std::string::npos)
      << "Pelkon hat die Kombination nicht freigegeben";
  KWinKuerzel zweiter;
  EXPECT_FALSE(zweiter.melde([] {}, [] {}));
}

// Esc belongs to the program unless a run goes; during a run the user's Esc stops it and does not
// reach the program, while Pelkon's own Esc reaches the program and stops nothing. A dialog that closes
// on Esc tells which.
TEST_F(Kde, EscImProgrammMeldetSichNurWaehrendEinesLaufs) {
  auto dialog = [&] {
    auto z = std::make_unique<Kind>(std::vector<std::string>{"zenity", "--entry", "--text=Esc?"});
    EXPECT_TRUE(fensterVonPid(z->pid()));
    EXPECT_TRUE(vorne(z->pid()));
    std::this_thread::sleep_for(300ms);
    return z;
  };
  auto zu = [](Kind& z, std::chrono::milliseconds warten) { return warteBis([&] { return !z.laeuft(); }, warten); };
  KWinKuerzel k;
  std::atomic<int> esc{0};
  ASSERT_TRUE(k.escWache([&] { ++esc; }));
  Nutzer n;
  {
    auto z = dialog();
    n.tippe(Nutzer::esc);
    EXPECT_TRUE(zu(*z, 5s)) << "ohne Lauf gehört Esc dem Programm";
    EXPECT_EQ(esc, 0);
  }
  k.laufAktiv(true);
  {
    auto z = dialog();
    n.tippe(Nutzer::esc);
    EXPECT_TRUE(warteBis([&] { return esc == 1; }));
    EXPECT_FALSE(zu(*z, 1s)) << "das Esc des Nutzers hält den Lauf an und geht nicht ans Programm";
    // Pelkon's own Esc goes to the program and stops nothing.
    KWinEingabe eingabe;
    KWinEreignisse e(eingabe, fv_);
    e.beiEigenemEsc([&](bool jetzt) { k.eigenesEsc(jetzt); });
    ASSERT_TRUE(e.taste(z->pid(), 53, true, 0, 0));
    ASSERT_TRUE(e.taste(z->pid(), 53, false, 0, 0));
    EXPECT_TRUE(zu(*z, 5s)) << "Pelkons eigenes Esc kam nicht an";
    EXPECT_EQ(esc, 1);
  }
  {
    // Still watched after Pelkon's own Esc.
    auto z = dialog();
    n.tippe(Nutzer::esc);
    EXPECT_TRUE(warteBis([&] { return esc == 2; }));
  }
  k.laufAktiv(false);
  auto z = dialog();
  n.tippe(Nutzer::esc);
  EXPECT_TRUE(zu(*z, 5s));
  EXPECT_EQ(esc, 2);
}

// The assistant takes the combination; a press opens the bar at the bottom centre, above the program,
// with the keyboard; a second press closes it. The bar is an XWayland window, placed through KWin.
TEST_F(Kde, DasKuerzelOeffnetDieLeisteUntenMittigUeberDemProgramm) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "ohne XWayland";
  auto [gedit, g] = starte({"gedit"});
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(vorne(gedit->pid()));
  Kind assistent({PELKON_PROGRAMM}, true);
  auto leiste = [&]() -> std::optional<Fensterinfo> {
    for (auto& f : fv_.fenster())
      if (f.pid == assistent.pid() && f.titel == "Pelkon") return f;
    return std::nullopt;
  };
  Nutzer n;
  // The assistant takes the combination a moment after it starts.
  ASSERT_TRUE(warteBis([&] {
    n.kombination(true);
    n.kombination(false);
    return warteBis([&] { return leiste().has_value(); }, 500ms);
  }, 20s)) << assistent.bisher();
  std::optional<Fensterinfo> l;
  EXPECT_TRUE(warteBis([&] {
    l = leiste();
    return l && l->aktiv && std::abs(l->rahmen.x + l->rahmen.breite / 2 - 640) <= 2 &&
           std::abs(l->rahmen.y + l->rahmen.hoehe - (1024 - 40)) <= 2;
  })) << (l ? std::to_string(l->rahmen.x) + "," + std::to_string(l->rahmen.y) + " " +
                  std::to_string(l->rahmen.breite) + "x" + std::to_string(l->rahmen.hoehe) + (l->aktiv ? " vorne" : "")
            : "keine Leiste");
  const auto alle = fv_.fenster();
  auto stelle = [&](int32_t pid) {
    for (size_t i = 0; i < alle.size(); ++i)
      if (alle[i].pid == pid) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GT(stelle(assistent.pid()), stelle(gedit->pid()));
  std::this_thread::sleep_for(500ms);
  n.kombination(true);
  n.kombination(false);
  EXPECT_TRUE(warteBis([&] { return !leiste(); })) << "ein zweiter Druck schließt die Leiste nicht";
}

// Esc pressed in the program a `pelkon --ziel` run works on ends the run at once while the model is
// still thinking; the program does not get that Esc (its dialog stays open).
TEST_F(Kde, EscImProgrammStopptEinenLauf) {
  Kind zenity({"zenity", "--entry", "--text=Langsam"});
  ASSERT_TRUE(fensterVonPid(zenity.pid()));
  ASSERT_TRUE(vorne(zenity.pid()));
  modell(json::parse(R"([{"warte": 30, "aktionen": [{"tippen": {"rolle": "Feld"}, "text": "zu spät"}]}])"));
  Kind pelkon({PELKON_PROGRAMM, "--ziel", "schreib etwas"}, true);
  ASSERT_TRUE(warteBis([&] { return modellVerbunden(); }, 20s)) << pelkon.bisher();
  Nutzer n;
  n.tippe(Nutzer::esc);
  const auto start = std::chrono::steady_clock::now();
  auto aus = pelkon.ausgabe(5s);
  ASSERT_TRUE(aus) << "Esc stoppt den Lauf nicht: " << pelkon.bisher();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
  EXPECT_NE(aus->find("Gestoppt."), std::string::npos) << *aus;
  EXPECT_TRUE(zenity.laeuft()) << "das Esc des Laufs ging ans Programm";
}

// A goal that asks where something is: the assistant draws the ring around the row, 6 points outside
// it, as an XWayland window above the program. (KWin does not let clicks through such a window's line.)
TEST_F(Kde, RingUmDieZeile) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "ohne XWayland";
  Kind zenity({"zenity", "--list", "--title=Obst", "--column=Obst", "Apfel", "Birne", "Kirsche"});
  ASSERT_TRUE(fensterVonPid(zenity.pid()));
  ASSERT_TRUE(vorne(zenity.pid()));
  modell(json::parse(R"([{"aktionen": [{"zeigen": {"rolle": "Zeile", "name": "Birne"}, "text": "Hier ist die Birne."}]}])"));
  // As a Plasma session starts it: Qt's platform not chosen, so the bar goes to XWayland.
  Kind assistent({"env", "-u", "QT_QPA_PLATFORM", PELKON_PROGRAMM}, true);
  auto leisteVorne = [&] {
    auto v = fv_.vorne();
    return v && v->pid == assistent.pid();
  };
  Nutzer n;
  ASSERT_TRUE(warteBis([&] {
    n.kombination(true);
    n.kombination(false);
    return warteBis(leisteVorne, 500ms);
  }, 20s)) << assistent.bisher();
  n.tippe("wo ist die Birne?");
  n.tippe(Nutzer::eingabe);
  auto rechner = neuePlattform(heim());
  auto zeile = [&](const std::string& name) {
    std::optional<Teil> z;
    for (auto& t : Bild(rechner->plattform(), Programm{zenity.pid(), "", {}}).teile)
      if (t.name == name) z = t;
    return z;
  };
  auto birne = zeile("Birne");
  ASSERT_TRUE(birne);
  // The ring as KWin shows it: orange on its line around the row (6 px out, 3 px wide), not inside.
  const Rechteck ring{birne->rahmen.x - 6, birne->rahmen.y - 6, birne->rahmen.breite + 12, birne->rahmen.hoehe + 12};
  const double mitteX = ring.x + ring.breite / 2, mitteY = ring.y + ring.hoehe / 2;
  const std::vector<Punkt> aufDerLinie{{mitteX, ring.y + 1.5}, {mitteX, ring.y + ring.hoehe - 1.5}, {ring.x + 1.5, mitteY},
                                        {ring.x + ring.breite - 1.5, mitteY}};
  const std::vector<Punkt> daneben{{mitteX, ring.y - 3}, {mitteX, ring.y + 5}, {mitteX, ring.y + ring.hoehe + 3}};
  auto orange = [](std::optional<uint32_t> p) {
    if (!p) return false;
    const int r = *p >> 16 & 0xFF, g = *p >> 8 & 0xFF, b = *p & 0xFF;
    return r > 170 && b < 110 && r > g + 40;
  };
  std::string gesehen;
  ASSERT_TRUE(warteBis([&] {
    gesehen.clear();
    bool alle = true;
    for (Punkt p : aufDerLinie) {
      auto f = bildpunkt(p);
      gesehen += (f ? std::to_string(*f) : "?") + " ";
      alle = alle && orange(f);
    }
    return alle;
  }, 15s)) << "kein Ring: " << gesehen << " Anfragen: " << anfragen().size() << "\n" << (anfragen().empty() ? "" : anfragen().back()["messages"].back().value("content", ""));
  for (Punkt p : daneben) EXPECT_FALSE(orange(bildpunkt(p))) << p.x << "," << p.y;
  // A click on the ring's bottom line, which lies over the next row, selects that row.
  auto kirsche = zeile("Kirsche");
  ASSERT_TRUE(kirsche);
  n.klicke(aufDerLinie[1]);
  Wert gewaehlt;
  EXPECT_TRUE(warteBis([&] {
    return rechner->plattform().zugang.lies(kirsche->el, Attribut::ausgewaehlt, gewaehlt) == status::ok &&
           gewaehlt == Wert(true);
  }, 5s)) << "der Klick auf den Ring kam nicht bei zenity an";
}

}  // namespace
}  // namespace pelkon
