// Pelkon on a headless KWin session with native Wayland programs: Qt 5 (KCalc) and GTK 3 (gedit).
// Every effect is read back from the program or from the compositor.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "desktop/bedienen_hilfe.h"
#include "desktop/ziel_hilfe.h"
#include "input/tastatur.h"
#include "model/heim.h"
#include "platform/linux/kwin_eingabe.h"
#include "platform/linux/kwin_fenster.h"
#include "platform/rechner.h"
#include "screen/bild.h"
#include "platform/linux/zugang_atspi.h"

namespace pelkon {
namespace {

using hilfe::Kind;
using hilfe::warteBis;
using nlohmann::json;
using namespace std::chrono_literals;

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

  AtspiZugang zugang(&fv_);
  auto qtAktiv = [&] {
    auto a = zugang.aktivesFenster();
    return a && a->pid == kcalc->pid();
  };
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
        if (t.rolle == "Knopf" && t.name == name && t.rahmen.breite > 0) gefunden = t;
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

}  // namespace
}  // namespace pelkon
