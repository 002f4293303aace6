// Where a window's accessibility coordinates begin, per toolkit, from rectangles measured on GNOME 43.
#include "platform/linux/atspi/ursprung.h"

#include <gtest/gtest.h>

#include "platform/linux/gnome/shell.h"

namespace pelkon {
namespace {

Fensterinfo fenster(Rechteck rahmen, Rechteck puffer, bool wayland = true) {
  Fensterinfo f;
  f.rahmen = rahmen;
  f.puffer = puffer;
  f.wayland = wayland;
  return f;
}

TEST(Ursprung, JedesWerkzeugHatSeineEcke) {
  struct Fall {
    const char* was;
    Fensterinfo f;
    Werkzeug w;
    Groesse atspi;
    Punkt erwartet;
  };
  const Fall faelle[] = {
      // gedit: the frame 900×747 inside a 952×799 buffer whose shadow is part of what GTK 3 reports.
      {"GTK 3", fenster({379, 62, 900, 747}, {353, 39, 952, 799}), Werkzeug::gtk3, {952, 799}, {353, 39}},
      // GNOME Text Editor: the 700×520 frame is GTK 4's origin, not the 822×642 buffer.
      {"GTK 4", fenster({0, 32, 700, 520}, {-61, -23, 822, 642}), Werkzeug::gtk4, {700, 520}, {0, 32}},
      // KCalc under GNOME: a 259×299 buffer around the 253×266 it reports, 3 px borders and a 30 px title bar.
      {"Qt mit eigener Titelleiste", fenster({120, 62, 259, 299}, {120, 62, 259, 299}), Werkzeug::qt, {253, 266},
       {123, 92}},
      // Under a compositor that decorates the window the buffer is what Qt reports.
      {"Qt ohne", fenster({10, 40, 268, 284}, {10, 40, 268, 284}), Werkzeug::qt, {268, 284}, {10, 40}},
      // On X11 the visible frame inside the shadow, whatever the toolkit.
      {"X11", fenster({120, 80, 700, 500}, {100, 60, 740, 540}, false), Werkzeug::gtk4, {700, 500}, {120, 80}},
  };
  for (const auto& f : faelle) EXPECT_EQ(fensterUrsprung(f.f, f.w, f.atspi), f.erwartet) << f.was;
}

TEST(Ursprung, WerkzeugAusNameUndVersion) {
  EXPECT_EQ(werkzeugAus("gtk", "3.24.38"), Werkzeug::gtk3);
  EXPECT_EQ(werkzeugAus("GTK", "4.8.3"), Werkzeug::gtk4);
  EXPECT_EQ(werkzeugAus("Qt", "5.15.8"), Werkzeug::qt);
  EXPECT_EQ(werkzeugAus("Gecko", "115"), Werkzeug::anderes);
}

TEST(GnomeFensterliste, LiestWasDieErweiterungSchicktUndLaesstKaputtesWeg) {
  const auto alle = fensterAusJson(R"([
    {"id":"3792876806","pid":127,"titel":"Unbenannt - gedit","klassen":["gedit","org.gnome.gedit"],
     "rahmen":[379,62,900,747],"puffer":[353,39,952,799],"wayland":true,"aktiv":true},
    {"id":"7","pid":9,"titel":"ohne Rahmen","puffer":[0,0,1,1]},
    {"id":12,"pid":9,"rahmen":[0,0,1,1],"puffer":[0,0,1,1]},
    "kein Fenster",
    {"id":"8","pid":10,"rahmen":[1,2,3,4],"puffer":[1,2,3,4]}
  ])");
  ASSERT_EQ(alle.size(), 2u);
  EXPECT_EQ(alle[0].id, 3792876806u);
  EXPECT_EQ(alle[0].pid, 127);
  EXPECT_EQ(alle[0].titel, "Unbenannt - gedit");
  EXPECT_EQ(alle[0].klassen, (std::vector<std::string>{"gedit", "org.gnome.gedit"}));
  EXPECT_EQ(alle[0].rahmen, (Rechteck{379, 62, 900, 747}));
  EXPECT_TRUE(alle[0].aktiv && alle[0].wayland);
  EXPECT_FALSE(alle[1].aktiv || alle[1].wayland);
  EXPECT_TRUE(fensterAusJson("kein JSON").empty());
}

}  // namespace
}  // namespace pelkon
