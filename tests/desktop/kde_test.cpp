// Pelkon on a headless KWin session with native Wayland programs: Qt 5 (KCalc) and GTK 3 (gedit).
// Every effect is read back from the program or from the compositor.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "desktop/bedienen_hilfe.h"
#include "desktop/ziel_hilfe.h"
#include "platform/linux/kwin_fenster.h"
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

}  // namespace
}  // namespace pelkon
