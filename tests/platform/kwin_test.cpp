// The KDE pieces that need no running KWin: the desktop entry KWin reads, the keys of KDE's layout,
// the window list its script gives and the ring's pixels.
#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <filesystem>
#include <fstream>

#include "platform/linux/einrichten.h"
#include "platform/linux/kwin/eingabe.h"
#include "platform/linux/kwin/ereignisse.h"
#include "platform/linux/kwin/fenster.h"
#include "platform/linux/kwin/ring.h"
#include "platform/linux/kwin/skript.h"
#include "tempordner.h"

namespace pelkon {
namespace {

namespace fs = std::filesystem;

std::string lies(const fs::path& p) {
  std::ifstream f(p);
  return {std::istreambuf_iterator<char>(f), {}};
}

// KWin splits Exec like a shell after the entry's own escapes: a path with blanks, quotes or a dollar
// must come out as the one path.
TEST(KdeEinrichten, ExecNenntGenauDasProgramm) {
  struct Fall {
    std::string programm, exec;
  };
  const Fall faelle[] = {
      {"/home/anna/.local/bin/pelkon", "Exec=/home/anna/.local/bin/pelkon\n"},
      {"/home/anna/Mein Bau/pelkon", "Exec=\"/home/anna/Mein Bau/pelkon\"\n"},
      {"/opt/a\"b$c`d\\e/pelkon", "Exec=\"/opt/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e/pelkon\"\n"},
  };
  for (const auto& f : faelle) {
    const std::string e = kdeEintrag(f.programm);
    EXPECT_NE(e.find(f.exec), std::string::npos) << e;
    EXPECT_NE(e.find("X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n"), std::string::npos);
    EXPECT_NE(e.find("NoDisplay=true\n"), std::string::npos);
  }
}

TEST(KdeEinrichten, SchreibtDenEintragEinmalUndRaeumtVerwaisteAuf) {
  Tempordner t;
  const fs::path apps = fs::path(t.pfad()) / "applications";
  const std::string programm = t.pfad() + "/pelkon";
  std::ofstream(programm) << "";
  // One of an older build that is gone, one of another build that still exists, and the user's own.
  const std::string weg = t.pfad() + "/alt/pelkon", da = t.pfad() + "/da";
  std::ofstream(da) << "";
  ASSERT_TRUE(richteKdeEin(t.pfad(), weg).ok);
  ASSERT_TRUE(richteKdeEin(t.pfad(), da).ok);
  std::ofstream(apps / "eigenes.desktop") << "[Desktop Entry]\nExec=/nirgends\n";

  EXPECT_FALSE(kdeEingerichtet(t.pfad(), programm));
  auto e = richteKdeEin(t.pfad(), programm);
  EXPECT_TRUE(e.ok) << e.meldung;
  EXPECT_TRUE(e.neu);
  EXPECT_TRUE(kdeEingerichtet(t.pfad(), programm));
  size_t eintraege = 0;
  bool fremd = false;
  for (auto& d : fs::directory_iterator(apps)) {
    const std::string inhalt = lies(d.path());
    if (inhalt.find("Exec=" + weg) != std::string::npos) ADD_FAILURE() << "verwaist: " << d.path();
    fremd = fremd || d.path().filename() == "eigenes.desktop";
    ++eintraege;
  }
  EXPECT_TRUE(fremd);
  EXPECT_EQ(eintraege, 3u);  // this one, the other build's, the user's own

  auto wieder = richteKdeEin(t.pfad(), programm);
  EXPECT_TRUE(wieder.ok);
  EXPECT_FALSE(wieder.neu);
  EXPECT_FALSE(richteKdeEin(t.pfad(), "").ok);
}

// Which key and modifiers give a character on the layout KDE's settings name.
TEST(KdeBelegung, ZeichenAufDeutschemUndAmerikanischemLayout) {
  Tempordner t;
  struct Fall {
    std::string kxkbrc;
    xkb_keysym_t sym;
    std::optional<XkbKarte::Griff> griff;  // code as evdev + 8
  };
  const std::string de = "[Layout]\nLayoutList=de,us\nUse=true\n";
  const std::string us = "[Layout]\nLayoutList=de\nUse=false\n";  // not in use: KWin types on us
  const Fall faelle[] = {
      {de, XKB_KEY_udiaeresis, XkbKarte::Griff{26 + 8, false, false}},
      {de, XKB_KEY_ssharp, XkbKarte::Griff{12 + 8, false, false}},
      {de, XKB_KEY_z, XkbKarte::Griff{21 + 8, false, false}},
      {de, XKB_KEY_Z, XkbKarte::Griff{21 + 8, true, false}},
      {de, XKB_KEY_at, XkbKarte::Griff{16 + 8, false, true}},
      {de, XKB_KEY_EuroSign, XkbKarte::Griff{18 + 8, false, true}},
      {de, XKB_KEY_eacute, std::nullopt},
      {us, XKB_KEY_z, XkbKarte::Griff{44 + 8, false, false}},
      {us, XKB_KEY_at, XkbKarte::Griff{3 + 8, true, false}},
      {us, XKB_KEY_udiaeresis, std::nullopt},
  };
  for (const auto& f : faelle) {
    std::ofstream(t.pfad() + "/kxkbrc") << f.kxkbrc;
    auto karte = XkbKarte::ausKde(t.pfad());
    ASSERT_TRUE(karte);
    auto g = karte->griff(f.sym);
    ASSERT_EQ(g.has_value(), f.griff.has_value()) << std::hex << f.sym;
    if (!g) continue;
    EXPECT_EQ(g->code, f.griff->code) << std::hex << f.sym;
    EXPECT_EQ(g->umschalt, f.griff->umschalt) << std::hex << f.sym;
    EXPECT_EQ(g->altGr, f.griff->altGr) << std::hex << f.sym;
  }
  std::ofstream(t.pfad() + "/kxkbrc") << de;
  EXPECT_EQ(XkbKarte::ausKde(t.pfad())->text(21 + 8), "z");
  EXPECT_EQ(XkbKarte::ausKde(t.pfad())->text(13 + 8), std::nullopt) << "´ ist eine tote Taste";
}

TEST(KdeTasten, BenannteTastenHabenIhrenEvdevCode) {
  EXPECT_EQ(evdevBenannt(36), 28u);   // Return
  EXPECT_EQ(evdevBenannt(53), 1u);    // Esc
  EXPECT_EQ(evdevBenannt(123), 105u); // Left
  EXPECT_EQ(evdevBenannt(111), 88u);  // F12
  EXPECT_EQ(evdevBenannt(0), 0u);     // A is a key of the layout, not a named one
}

// KWin's ids become small numbers that stay the same from list to list; an id that is no UUID is
// dropped rather than put into a later script.
TEST(KWinFenster, ListeAusDemSkript) {
  KWinSkripte ohneBus;  // not asked here
  KWinFensterverwalter fv(ohneBus);
  const std::string a = R"([{"id":"{aaaa-01}","pid":7,"titel":"KCalc","klassen":["org.kde.kcalc","","kcalc"],
    "rahmen":[502,353,276,317],"puffer":[506,382,268,284],"aktiv":true,"wayland":true,"stapel":1},
    {"id":"\"); workspace.x(); (\"","pid":8,"titel":"böse","klassen":[],"rahmen":[0,0,1,1],"puffer":[0,0,1,1]},
    {"id":"{bbbb-02}","pid":9,"titel":"gedit","klassen":[],"rahmen":[1,2,3,4],"puffer":[0,0,5,6]}])";
  auto l = fv.ausJson(a);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].pid, 7);
  EXPECT_EQ(l[0].klassen, (std::vector<std::string>{"org.kde.kcalc", "kcalc"}));
  EXPECT_EQ(l[0].puffer.y, 382);
  EXPECT_TRUE(l[0].aktiv);
  const uint64_t kcalc = l[0].id, gedit = l[1].id;
  EXPECT_NE(kcalc, gedit);
  auto wieder = fv.ausJson(R"([{"id":"{bbbb-02}","pid":9,"rahmen":[1,2,3,4],"puffer":[0,0,5,6]},
    {"id":"{aaaa-01}","pid":7,"rahmen":[1,2,3,4],"puffer":[0,0,5,6]}])");
  ASSERT_EQ(wieder.size(), 2u);
  EXPECT_EQ(wieder[0].id, gedit);
  EXPECT_EQ(wieder[1].id, kcalc);
  EXPECT_TRUE(fv.ausJson("kein json").empty());
}

// The ring's look as the overlay window draws it: the line opaque in the ring's colour (premultiplied),
// inside and the rounded corners' outside transparent, the curve's edge partly covered.
TEST(KWinRing, Bildpunkte) {
  const int w = 60, h = 30;
  const auto bild = ringBild(w, h, 14, 3, 0xFF8000);
  ASSERT_EQ(bild.size(), size_t(w * h));
  auto bei = [&](int x, int y) { return bild[size_t(y * w + x)]; };
  EXPECT_EQ(bei(30, 1), 0xFFFF8000u);      // top line
  EXPECT_EQ(bei(30, h - 2), 0xFFFF8000u);  // bottom line
  EXPECT_EQ(bei(1, 15), 0xFFFF8000u);      // left line, where the radius (at most half the height) bends it
  EXPECT_EQ(bei(30, 4), 0u);               // just inside
  EXPECT_EQ(bei(30, 15), 0u);              // the middle
  EXPECT_EQ(bei(0, 0), 0u);                // outside the rounded corner
  const uint32_t kante = bei(3, 4);        // on the corner's curve
  EXPECT_GT(kante >> 24, 0u);
  EXPECT_LT(kante >> 24, 255u);
  EXPECT_LE((kante >> 16 & 0xFF), kante >> 24);  // premultiplied: no channel above alpha
  // Nothing to draw gives nothing, not a crash.
  EXPECT_TRUE(ringBild(0, 10, 14, 3, 0xFF8000).empty());
  EXPECT_EQ(ringBild(4, 4, 14, 3, 0xFF8000).size(), 16u);
}

}  // namespace
}  // namespace pelkon
