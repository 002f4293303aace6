// Pelkon on a headless GNOME Shell session with native Wayland programs: GTK 3 (gedit), GTK 4 (GNOME
// Text Editor) and Qt (KCalc). Every effect is read back from the program or from the compositor.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "desktop/bedienen_hilfe.h"
#include "desktop/ziel_hilfe.h"
#include "model/heim.h"
#include "platform/linux/gnome/ereignisse.h"
#include "platform/linux/gnome/kuerzel.h"
#include "platform/linux/gnome/shell.h"
#include "platform/rechner.h"
#include "screen/bild.h"

namespace pelkon {
namespace {

using hilfe::Kind;
using hilfe::ordner;
using hilfe::warteBis;
using nlohmann::json;
using namespace std::chrono_literals;

// Keys as the user presses them: through Mutter's own remote-desktop input, not Pelkon's extension.
class Nutzer {
 public:
  Nutzer() {
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GVariant* r = ruf("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", "CreateSession", nullptr);
    if (!r) return;
    const gchar* pfad = nullptr;
    g_variant_get(r, "(&o)", &pfad);
    sitzung_ = pfad;
    g_variant_unref(r);
    if (GVariant* s = ruf(sitzung_, "org.gnome.Mutter.RemoteDesktop.Session", "Start", nullptr)) g_variant_unref(s);
    std::this_thread::sleep_for(200ms);
    // The first key of a session goes missing.
    taste(XK_Shift_L, true);
    taste(XK_Shift_L, false);
  }
  ~Nutzer() {
    if (!sitzung_.empty())
      if (GVariant* s = ruf(sitzung_, "org.gnome.Mutter.RemoteDesktop.Session", "Stop", nullptr)) g_variant_unref(s);
    if (bus_) g_object_unref(bus_);
  }
  void taste(unsigned keysym, bool runter) {
    if (GVariant* s = ruf(sitzung_, "org.gnome.Mutter.RemoteDesktop.Session", "NotifyKeyboardKeysym",
                          g_variant_new("(ub)", keysym, gboolean(runter))))
      g_variant_unref(s);
    std::this_thread::sleep_for(15ms);
  }
  void tippe(unsigned keysym) {
    taste(keysym, true);
    taste(keysym, false);
  }
  void schreibe(const std::string& ascii) {
    for (char c : ascii) tippe(c == ' ' ? XK_space : static_cast<unsigned char>(c));
  }
  void kombination(bool runter) {
    if (runter)
      for (unsigned k : {XK_Alt_L, XK_Shift_L, XK_space}) taste(k, true);
    else
      for (unsigned k : {XK_space, XK_Shift_L, XK_Alt_L}) taste(k, false);
  }

 private:
  GVariant* ruf(const std::string& pfad, const char* iface, const char* methode, GVariant* p) {
    return g_dbus_connection_call_sync(bus_, "org.gnome.Mutter.RemoteDesktop", pfad.c_str(), iface, methode, p,
                                       nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  }
  GDBusConnection* bus_ = nullptr;
  std::string sitzung_;
};

class Gnome : public hilfe::ZielTest {
 protected:
  void SetUp() override {
    ZielTest::SetUp();
    ASSERT_TRUE(shell_.da()) << "Pelkons Erweiterung antwortet nicht";
  }
  // The compositor has a window of the process in front.
  // Its window is in front: a new window gets the focus unless the compositor holds it back for one
  // the user works in, and then the user would click it.
  bool vorne(int32_t pid, std::chrono::milliseconds hoechstens = 15s) {
    if (warteBis([&] {
          auto v = fv_.vorne();
          if (v && v->pid == pid) return true;
          auto seine = fensterVon(fv_.fenster(), pid);
          if (!seine.empty()) fv_.aktiviere(seine.front().id, 500ms);
          return false;
        }, hoechstens))
      return true;
    for (auto& f : fv_.fenster()) ADD_FAILURE() << f.pid << " " << f.titel << (f.aktiv ? " vorne" : "");
    return false;
  }
  // The titles of its windows, topmost first (tooltips and popovers have none).
  std::string titel(int32_t pid) {
    std::string alle;
    for (auto& f : fensterVon(fv_.fenster(), pid))
      if (!f.titel.empty()) alle += (alle.empty() ? "" : " | ") + f.titel;
    return alle;
  }
  // What pelkon --vorschau shows the model of the program in front.
  std::string vorschau() {
    Kind p({PELKON_PROGRAMM, "--vorschau"}, true);
    auto aus = p.ausgabe(60s);
    if (!aus) return "";
    auto j = json::parse(*aus, nullptr, false);
    return j.is_array() && j.size() == 2 ? j[1].value("content", "") : "";
  }
  // The element of the program's snapshot with this role and name.
  std::optional<Teil> teil(Plattform& p, int32_t pid, const std::string& rolle, const std::string& name) {
    std::optional<Teil> gefunden;
    warteBis([&] {
      Bild b(p, Programm{pid, "", {}});
      for (auto& t : b.teile)
        if (t.label() == rolle && t.name == name && t.rahmen.breite > 0) gefunden = t;
      return gefunden.has_value();
    });
    return gefunden;
  }
  // The resident assistant's bar as the compositor lists it.
  std::optional<Fensterinfo> leisteVon(int32_t pid) {
    for (auto& f : fv_.fenster())
      if (f.pid == pid && f.titel == "Pelkon") return f;
    return std::nullopt;
  }
  // The assistant takes the combination a moment after it starts: pressed until the bar shows.
  bool oeffneLeiste(Kind& assistent, Nutzer& n) {
    return warteBis([&] {
      n.kombination(true);
      n.kombination(false);
      return leisteVon(assistent.pid()).has_value();
    }, 20s);
  }
  void klick(Plattform& p, const Teil& t) {
    const Punkt m{t.rahmen.x + t.rahmen.breite / 2, t.rahmen.y + t.rahmen.hoehe / 2};
    p.ereignisse.maus(m, true);
    std::this_thread::sleep_for(30ms);
    p.ereignisse.maus(m, false);
  }

  GnomeShell shell_;
  GnomeFensterverwalter fv_{shell_};
};

struct Programmfall {
  std::vector<std::string> argv;
  std::string name;
};
const Programmfall programme[] = {
    {{"gedit"}, "gedit"},
    {{"gnome-text-editor", "--ignore-session"}, "Texteditor"},
    {{"kcalc"}, "KCalc"},
};

TEST_F(Gnome, DasProgrammVorneOhneNamen) {
  for (const auto& f : programme) {
    Kind programm(f.argv);
    ASSERT_TRUE(vorne(programm.pid())) << f.name;
    std::string bild;
    // Registered on the accessibility bus a moment after its window shows.
    EXPECT_TRUE(warteBis([&] { return (bild = vorschau()).find("AKTIVES PROGRAMM: " + f.name + "\n") != std::string::npos; }))
        << f.name << "\n" << bild;
    EXPECT_EQ(bild.find("Kein Programm aktiv."), std::string::npos) << bild;
  }
}

// Each toolkit has its own corner the listed places start from: a click at the middle of a listed button
// must press that button.
TEST_F(Gnome, EinKlickAnDieGelisteteStelleTrifftJedesWerkzeug) {
  auto rechner = neuePlattform(heim());
  Plattform& p = rechner->plattform();
  {
    Kind kcalc({"kcalc"});
    ASSERT_TRUE(vorne(kcalc.pid()));
    for (const char* ziffer : {"7", "8"}) {
      auto t = teil(p, kcalc.pid(), "Knopf", ziffer);
      ASSERT_TRUE(t) << ziffer;
      klick(p, *t);
      std::this_thread::sleep_for(200ms);
    }
    EXPECT_TRUE(warteBis([&] {
      return Bild(p, Programm{kcalc.pid(), "", {}}).beschreibung("").find("Text = 78") != std::string::npos;
    })) << Bild(p, Programm{kcalc.pid(), "", {}}).beschreibung("");
  }
  // Both editors' new-document buttons open a second tab, which the listing then shows.
  struct Neu {
    Programmfall f;
    std::string marke;
    size_t danach;
  };
  const Neu neu[] = {
      {{{"gedit"}, "Neu"}, "Ungespeichertes Dokument 2", 1},
      {{{"gnome-text-editor", "--ignore-session"}, "Neuer Reiter (Strg+T)"}, "Knopf „Reiter schließen“", 2},
  };
  for (const auto& [f, marke, danach] : neu) {
    Kind programm(f.argv);
    ASSERT_TRUE(vorne(programm.pid())) << f.argv[0];
    auto t = teil(p, programm.pid(), "Knopf", f.name);
    ASSERT_TRUE(t) << f.argv[0];
    auto zahl = [&] {
      const std::string b = Bild(p, Programm{programm.pid(), "", {}}).beschreibung("");
      size_t n = 0;
      for (auto i = b.find(marke); i != std::string::npos; i = b.find(marke, i + 1)) ++n;
      return n;
    };
    ASSERT_LT(zahl(), danach) << f.argv[0];
    klick(p, *t);
    EXPECT_TRUE(warteBis([&] { return zahl() >= danach; }))
        << f.argv[0] << " nach einem Klick bei " << t->rahmen.x << "," << t->rahmen.y << " " << t->rahmen.breite << "x"
        << t->rahmen.hoehe << ":\n"
        << Bild(p, Programm{programm.pid(), "", {}}).beschreibung("");
  }
}

TEST_F(Gnome, EinZielTipptInDenEditorUndErLiestEsZurueck) {
  Kind gedit({"gedit"});
  ASSERT_TRUE(vorne(gedit.pid()));
  modell({{{"aktionen", {{{"tippen", {{"rolle", "Textfeld"}}}, {"text", "Grüße aus Köln"}}}}},
          {{"aktionen", {{{"fertig", "Geschrieben."}}}}}});
  auto e = pelkon("schreib Grüße aus Köln");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Geschrieben.");
  EXPECT_TRUE(warteBis([&] { return hilfe::textIn(gedit.pid(), "text") == "Grüße aus Köln"; }))
      << hilfe::textIn(gedit.pid(), "text").value_or("(kein Text)");
}

TEST_F(Gnome, DasKuerzelMeldetDruckUndLoslassenAuchGehalten) {
  GnomeKuerzel k(shell_);
  std::atomic<int> an{0}, aus{0};
  std::atomic<int64_t> gedrueckt{0}, losgelassen{0};
  auto jetzt = [] { return std::chrono::steady_clock::now().time_since_epoch().count(); };
  ASSERT_TRUE(k.melde([&] { ++an, gedrueckt = jetzt(); }, [&] { ++aus, losgelassen = jetzt(); }));
  Nutzer n;
  // A tap: each press comes with its release (the remote-desktop session takes keys a moment after it starts).
  ASSERT_TRUE(warteBis([&] {
    n.kombination(true);
    n.kombination(false);
    return an > 0;
  }));
  EXPECT_TRUE(warteBis([&] { return aus == an; })) << an << " " << aus;
  const int getippt = an;
  // Held for a second: one press, no release until the keys come up.
  n.kombination(true);
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(an, getippt + 1);
  EXPECT_EQ(aus, getippt);
  n.kombination(false);
  ASSERT_TRUE(warteBis([&] { return aus == getippt + 1; }));
  const auto gehalten = std::chrono::nanoseconds(losgelassen - gedrueckt);
  EXPECT_GT(gehalten, 900ms);
  EXPECT_LT(gehalten, 1300ms);
}

TEST_F(Gnome, EscImProgrammMeldetSichNurWaehrendEinesLaufs) {
  Kind gedit({"gedit"});
  ASSERT_TRUE(vorne(gedit.pid()));
  GnomeKuerzel k(shell_);
  std::atomic<int> esc{0};
  ASSERT_TRUE(k.escWache([&] { ++esc; }));
  Nutzer n;
  n.tippe(XK_Escape);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(esc, 0) << "ohne Lauf gehört Esc dem Programm";
  k.laufAktiv(true);
  n.tippe(XK_Escape);
  EXPECT_TRUE(warteBis([&] { return esc == 1; }));
  // Pelkon's own Esc goes to the program and stops nothing.
  GnomeEreignisse e(shell_, fv_);
  ASSERT_TRUE(e.taste(gedit.pid(), 53, true, 0, 0));
  ASSERT_TRUE(e.taste(gedit.pid(), 53, false, 0, 0));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(esc, 1);
  k.laufAktiv(false);
  n.tippe(XK_Escape);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(esc, 1);
}

TEST_F(Gnome, DerRingStehtUmDasElementUndKlicksGehenHindurch) {
  auto rechner = neuePlattform(heim());
  Plattform& p = rechner->plattform();
  Kind gedit({"gedit"});
  ASSERT_TRUE(vorne(gedit.pid()));
  auto t = teil(p, gedit.pid(), "Knopf", "Neu");
  ASSERT_TRUE(t);
  const Rechteck r{t->rahmen.x - 6, t->rahmen.y - 6, t->rahmen.breite + 12, t->rahmen.hoehe + 12};
  ASSERT_TRUE(fv_.ring(r, 14, 3, 0xD9572B));
  auto lage = [&] {
    std::optional<Rechteck> l;
    if (auto a = shell_.ruf("RingLage", nullptr, "(biiii)")) {
      gboolean da = FALSE;
      gint x = 0, y = 0, b = 0, h = 0;
      g_variant_get(*a, "(biiii)", &da, &x, &y, &b, &h);
      if (da) l = Rechteck{double(x), double(y), double(b), double(h)};
      g_variant_unref(*a);
    }
    return l;
  };
  EXPECT_TRUE(warteBis([&] { return lage() == r; })) << (lage() ? lage()->x : -1) << "," << (lage() ? lage()->y : -1);
  klick(p, *t);
  EXPECT_TRUE(warteBis([&] {
    return Bild(p, Programm{gedit.pid(), "", {}}).beschreibung("").find("Ungespeichertes Dokument 2") != std::string::npos;
  })) << "der Klick kam nicht durch den Ring";
  fv_.ringAus();
  EXPECT_FALSE(lage());
}

// The resident assistant: the key combination opens the bar at the bottom centre, above the program in
// front and with the keyboard; a second press closes it.
TEST_F(Gnome, DasKuerzelOeffnetDieLeisteUntenMittigUeberDemProgramm) {
  Kind gedit({"gedit"});
  ASSERT_TRUE(vorne(gedit.pid()));
  Kind assistent({PELKON_PROGRAMM}, true);
  auto leiste = [&] { return leisteVon(assistent.pid()); };
  Nutzer n;
  ASSERT_TRUE(oeffneLeiste(assistent, n)) << assistent.bisher();
  std::optional<Fensterinfo> l;
  EXPECT_TRUE(warteBis([&] {
    l = leiste();
    return l && l->aktiv && std::abs(l->rahmen.x + l->rahmen.breite / 2 - 640) <= 2 &&
           std::abs(l->rahmen.y + l->rahmen.hoehe - (1024 - 40)) <= 2;
  })) << (l ? std::to_string(l->rahmen.x) + "," + std::to_string(l->rahmen.y) + " " +
                  std::to_string(l->rahmen.breite) + "x" + std::to_string(l->rahmen.hoehe) + (l->aktiv ? " vorne" : "")
            : "keine Leiste");
  // Above gedit, which stays the program the bar works for.
  const auto alle = fv_.fenster();
  auto stelle = [&](int32_t pid) {
    for (size_t i = 0; i < alle.size(); ++i)
      if (alle[i].pid == pid) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GT(stelle(assistent.pid()), stelle(gedit.pid()));
  std::this_thread::sleep_for(500ms);
  n.kombination(true);
  n.kombination(false);
  EXPECT_TRUE(warteBis([&] { return !leiste(); })) << "ein zweiter Druck schließt die Leiste nicht";
}

// Esc pressed in the program stops the run behind the bar while the model still thinks; the program keeps
// its Esc and gets nothing typed.
TEST_F(Gnome, EscImProgrammStopptDenLaufDerLeiste) {
  Kind gedit({"gedit"});
  ASSERT_TRUE(vorne(gedit.pid()));
  modell(json::parse(R"([{"warte": 30, "aktionen": [{"tippen": {"rolle": "Textfeld"}, "text": "zu spät"}]}])"));
  Kind assistent({PELKON_PROGRAMM}, true);
  auto leiste = [&] { return leisteVon(assistent.pid()); };
  Nutzer n;
  ASSERT_TRUE(oeffneLeiste(assistent, n)) << assistent.bisher();
  ASSERT_TRUE(vorne(assistent.pid(), 5s)) << "die Leiste hat die Tastatur nicht";
  n.schreibe("schreib etwas");
  n.tippe(XK_Return);
  // The run gives the keyboard back to gedit and waits for the model.
  ASSERT_TRUE(warteBis([&] { return std::filesystem::exists(ordner() + "/anfragen.jsonl") && fv_.vorne() &&
                                    fv_.vorne()->pid == gedit.pid(); }, 15s));
  std::this_thread::sleep_for(300ms);
  n.tippe(XK_Escape);
  // "Gestoppt." is short: the bar closes by itself four seconds later, long before the model answers.
  auto rechner = neuePlattform(heim());
  EXPECT_TRUE(warteBis([&] { return !leiste(); }, 8s))
      << "Esc stoppt den Lauf nicht: " << Bild(rechner->plattform(), Programm{assistent.pid(), "", {}}).beschreibung("")
      << (fv_.zeiger() ? std::to_string(fv_.zeiger()->x) + "," + std::to_string(fv_.zeiger()->y) : "kein Zeiger") << " "
      << (leiste() ? std::to_string(leiste()->rahmen.y) : "");
  EXPECT_EQ(hilfe::textIn(gedit.pid(), "text").value_or("?"), "");
}

// A question takes the keyboard into the bar: Esc there answers no instead of stopping from outside, and
// the program is left as it was.
TEST_F(Gnome, EineFrageHaeltDieTastaturInDerLeiste) {
  Kind gedit({"gedit"});
  ASSERT_TRUE(vorne(gedit.pid()));
  modell(json::parse(R"([{"aktionen": [{"taste": "ctrl+q"}]}, {"aktionen": [{"fertig": "Nicht beendet."}]}])"));
  Kind assistent({PELKON_PROGRAMM}, true);
  Nutzer n;
  ASSERT_TRUE(oeffneLeiste(assistent, n)) << assistent.bisher();
  ASSERT_TRUE(vorne(assistent.pid(), 5s)) << "die Leiste hat die Tastatur nicht";
  n.schreibe("beende gedit");
  n.tippe(XK_Return);
  // The run hands the keyboard to gedit, then the question takes it back into the bar.
  ASSERT_TRUE(warteBis([&] { return std::filesystem::exists(ordner() + "/anfragen.jsonl"); }, 15s));
  auto rechner = neuePlattform(heim());
  auto bar = [&] { return Bild(rechner->plattform(), Programm{assistent.pid(), "", {}}).beschreibung(""); };
  ASSERT_TRUE(warteBis([&] { return bar().find("Knopf „Nein“") != std::string::npos; }, 15s)) << bar();
  ASSERT_TRUE(warteBis([&] {
    auto v = fv_.vorne();
    return v && v->pid == assistent.pid();
  }, 5s)) << "die Frage hat die Tastatur nicht";
  std::this_thread::sleep_for(300ms);
  n.tippe(XK_Escape);
  EXPECT_TRUE(warteBis([&] { return bar().find("Nicht gemacht, du hast abgelehnt.") != std::string::npos; }, 10s))
      << bar();
  EXPECT_TRUE(gedit.laeuft());
}

// A blocked program is judged from the process the compositor names for the window in front: a copy of
// gedit running as keepassxc is neither listed nor typed into.
TEST_F(Gnome, EinGesperrtesProgrammVorneWirdNichtGesteuert) {
  const std::string kopie = ordner() + "/keepassxc";
  std::filesystem::copy_file("/usr/bin/gedit", kopie);
  Kind gesperrt({kopie});
  ASSERT_TRUE(vorne(gesperrt.pid()));
  std::string bild;
  EXPECT_TRUE(warteBis([&] { return (bild = vorschau()).find("(gesperrt, darf nicht gesteuert werden)") != std::string::npos; }))
      << bild;
  EXPECT_EQ(bild.find("Textfeld"), std::string::npos) << bild;
  modell({{{"aktionen", {{{"tippen", {{"rolle", "Textfeld"}}}, {"text", "geheim"}}}}},
          {{"aktionen", {{{"fertig", "Fertig."}}}}}});
  pelkon("schreib geheim");
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(hilfe::textIn(gesperrt.pid(), "text").value_or(""), "");
}

// An X11 program under XWayland is read and clicked as a native one is: its places are its screen places.
TEST_F(Gnome, EinX11ProgrammUnterXWaylandWirdGelesenUndGeklickt) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "ohne XWayland (kein eigener Namensraum für X11)";
  // XWayland takes connections a moment after the shell is up.
  ASSERT_TRUE(warteBis([] { return x11::verbinde() != nullptr; }, 20s)) << "XWayland nimmt keine Verbindung:\n"
                                                                            << std::ifstream(ordner() + "/shell.log").rdbuf();
  Kind rechner({"env", "GDK_BACKEND=x11", "galculator"});
  ASSERT_TRUE(vorne(rechner.pid()));
  auto seine = fensterVon(fv_.fenster(), rechner.pid());
  ASSERT_FALSE(seine.empty());
  EXPECT_FALSE(seine.front().wayland);
  std::string bild;
  EXPECT_TRUE(warteBis([&] { return (bild = vorschau()).find("AKTIVES PROGRAMM: Galculator\n") != std::string::npos; }))
      << bild;
  auto plattform = neuePlattform(heim());
  Plattform& p = plattform->plattform();
  auto t = teil(p, rechner.pid(), "Schalter", "7");
  ASSERT_TRUE(t);
  klick(p, *t);
  EXPECT_TRUE(warteBis([&] { return hilfe::textIn(rechner.pid(), "text") == "7"; }))
      << hilfe::textIn(rechner.pid(), "text").value_or("(kein Text)");
}

TEST_F(Gnome, EinrichtenLegtDieErweiterungFuerDenNutzerAn) {
  namespace fs = std::filesystem;
  const fs::path ort = fs::path(std::getenv("XDG_DATA_HOME")) / "gnome-shell/extensions/pelkon@kelvaron.de";
  fs::remove_all(ort);
  Kind e({PELKON_PROGRAMM, "--einrichten"}, true);
  auto aus = e.ausgabe(30s);
  ASSERT_TRUE(aus);
  EXPECT_EQ(e.status(), 0) << *aus;
  EXPECT_NE(aus->find("Melde dich einmal ab und wieder an"), std::string::npos) << *aus;
  EXPECT_TRUE(fs::exists(ort / "extension.js"));
  EXPECT_TRUE(fs::exists(ort / "metadata.json"));
  std::ifstream erlaubt(ort / "erlaubt.json");
  const auto liste = json::parse(erlaubt, nullptr, false);
  ASSERT_TRUE(liste.is_array());
  EXPECT_NE(std::find(liste.begin(), liste.end(), fs::canonical(PELKON_PROGRAMM).string()), liste.end()) << liste;
  // Enabled in the shell's settings for the next login.
  Kind g({"gsettings", "get", "org.gnome.shell", "enabled-extensions"});
  auto an = g.ausgabe(10s);
  ASSERT_TRUE(an);
  EXPECT_NE(an->find("pelkon@kelvaron.de"), std::string::npos) << *an;
}

// Before the setup (or the login after it) the shell has no extension: Pelkon says in German what it lacks
// and how to mend it, and still answers.
TEST(GnomeOhneErweiterung, SagtWasFehltUndWieManEsBehebt) {
  ASSERT_FALSE(GnomeShell().da());
  Kind vorschau({"sh", "-c", std::string(PELKON_PROGRAMM) + " --vorschau 2>&1"}, true);
  auto aus = vorschau.ausgabe(60s);
  ASSERT_TRUE(aus);
  EXPECT_EQ(vorschau.status(), 0) << *aus;
  EXPECT_NE(aus->find("Pelkons Erweiterung für GNOME Shell läuft nicht."), std::string::npos) << *aus;
  EXPECT_NE(aus->find("Führe „pelkon --einrichten“ aus und melde dich danach einmal ab und wieder an."),
            std::string::npos)
      << *aus;
}

}  // namespace
}  // namespace pelkon
