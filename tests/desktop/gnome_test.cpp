// Pelkon on a headless GNOME Shell session with native Wayland programs: GTK 3 (gedit), GTK 4 (GNOME
// Text Editor) and Qt (KCalc). Every effect is read back from the program or from the compositor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "desktop/bedienen_hilfe.h"
#include "desktop/ziel_hilfe.h"
#include "model/heim.h"
#include "platform/linux/gnome_shell.h"
#include "platform/rechner.h"
#include "screen/bild.h"

namespace pelkon {
namespace {

using hilfe::Kind;
using hilfe::ordner;
using hilfe::warteBis;
using nlohmann::json;
using namespace std::chrono_literals;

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
        if (t.rolle == rolle && t.name == name && t.rahmen.breite > 0) gefunden = t;
      return gefunden.has_value();
    });
    return gefunden;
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

}  // namespace
}  // namespace pelkon
