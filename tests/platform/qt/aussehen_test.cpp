// The bar's appearance from what the desktop says: the portal's word first, then GNOME's settings and
// GTK_THEME; reduced motion from GNOME's animation switch.
#include "platform/qt/aussehen.h"

#include <gtest/gtest.h>

namespace pelkon {
namespace {

TEST(Aussehen, DasPortalEntscheidetVorGnomeUndGtk) {
  Vorlieben dunkelSonst;
  dunkelSonst.farbschema = "prefer-dark";
  dunkelSonst.gtkThema = "Adwaita-dark";
  dunkelSonst.gtkUmgebung = "Adwaita:dark";
  struct Fall {
    std::optional<uint32_t> portal;
    Vorlieben sonst;
    bool dunkel;
  };
  const Fall faelle[] = {
      {1, {}, true},
      // "prefer light" is light, whatever the rest says.
      {2, dunkelSonst, false},
      // No preference from the portal, or no portal: the rest decides.
      {0, dunkelSonst, true},
      {std::nullopt, dunkelSonst, true},
      {0, {}, false},
      {std::nullopt, {.farbschema = "prefer-light"}, false},
      {std::nullopt, {.gtkThema = "Adwaita-Dark"}, true},
      {std::nullopt, {.gtkUmgebung = "Adwaita:dark"}, true},
      {std::nullopt, {.farbschema = "default", .gtkThema = "Adwaita"}, false},
  };
  for (const auto& f : faelle) {
    Vorlieben v = f.sonst;
    v.portal = f.portal;
    EXPECT_EQ(entscheide(v).dunkel, f.dunkel) << (f.portal ? std::to_string(*f.portal) : "kein Portal");
  }
}

TEST(Aussehen, OhneAnimationenIstEsRuhig) {
  EXPECT_TRUE(entscheide({.animationen = false}).ruhig);
  EXPECT_FALSE(entscheide({.animationen = true}).ruhig);
  EXPECT_FALSE(entscheide({}).ruhig);
  // The colour's source does not matter for it.
  EXPECT_TRUE(entscheide({.portal = 1, .animationen = false}).ruhig);
}

}  // namespace
}  // namespace pelkon
