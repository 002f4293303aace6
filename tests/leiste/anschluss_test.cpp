// The bar attached to the controller follows the desktop's appearance: the view's colours and motion, and
// the pointer ring's orange, at start and at every change.
#include "shell/leiste/anschluss.h"

#include <gtest/gtest.h>

#include "platform/sim/fenster.h"
#include "run/umgebung.h"

namespace pelkon::leiste {
namespace {

// The Qt window system as the attachment sees it: the simulated windows, an appearance the test sets.
struct Attrappe : QtFenstersystem {
  explicit Attrappe(VirtuelleUhr& uhr) : sim(uhr) {}
  SimFenstersystem sim;
  Aussehen jetzt;
  std::function<void(Aussehen)> geaendert;
  std::optional<uint32_t> ringfarbe;

  void beiLeiste(std::function<void(QQuickView&)>) override {}
  void setzeRingfarbe(uint32_t rgb) override { ringfarbe = rgb; }
  Aussehen aussehen() override { return jetzt; }
  void beiAussehen(std::function<void(Aussehen)> g) override { geaendert = std::move(g); }
  bool durchsichtig() override { return compositor; }
  void beiZeigen(std::function<void()> v) override { vorZeigen = std::move(v); }
  bool compositor = true;
  std::function<void()> vorZeigen;
  void setzeVerwalter(Fensterverwalter*) override {}
  std::unique_ptr<Fenster> leiste(Groesse g) override { return sim.leiste(g); }
  std::unique_ptr<Ringfenster> ring(Rechteck r, double e, double l) override { return sim.ring(r, e, l); }
  std::vector<Bildschirm> bildschirme() override { return sim.bildschirme(); }
  std::optional<Punkt> zeiger() override { return sim.zeiger(); }
  void post(std::function<void()> a) override { sim.post(std::move(a)); }
  std::unique_ptr<Wecker> einmal(Dauer n, std::function<void()> a) override { return sim.einmal(n, std::move(a)); }
  std::unique_ptr<Wecker> immer(Dauer t, std::function<void()> a) override { return sim.immer(t, std::move(a)); }
  void ansage(const std::string& t, int p) override { sim.ansage(t, p); }
};

// The controller without its model, its warm-up or its log.
Steuerung::Haken stille() {
  Steuerung::Haken h;
  h.mitClaude = [] { return false; };
  h.vorwaermen = [] {};
  h.log = [](const std::string&) {};
  return h;
}

TEST(Anschluss, RingUndLeisteFolgenDemAussehen) {
  testlauf::Umgebung u;
  Attrappe fs(u.sim.uhr);
  fs.jetzt = {.dunkel = true, .ruhig = true};
  Steuerung s(u.sim.plattform, u.katalog, fs, nullptr, stille());
  Anschluss a(fs, s);
  EXPECT_EQ(fs.ringfarbe, orange.dunkel);
  EXPECT_TRUE(a.modell().dunkel());
  EXPECT_TRUE(a.modell().ruhig());
  ASSERT_TRUE(fs.geaendert);
  for (const bool dunkel : {false, true}) {
    fs.geaendert({.dunkel = dunkel, .ruhig = !dunkel});
    EXPECT_EQ(fs.ringfarbe, dunkel ? orange.dunkel : orange.hell);
    EXPECT_EQ(a.modell().dunkel(), dunkel);
    EXPECT_EQ(a.modell().ruhig(), !dunkel);
  }
}

// The margin and shadow need translucency: asked before every showing, as a compositor may come or go.
TEST(Anschluss, DerRandFolgtDemCompositor) {
  testlauf::Umgebung u;
  Attrappe fs(u.sim.uhr);
  fs.compositor = false;
  Steuerung s(u.sim.plattform, u.katalog, fs, nullptr, stille());
  Anschluss a(fs, s);
  EXPECT_FALSE(a.modell().rand());
  ASSERT_TRUE(fs.vorZeigen);
  fs.compositor = true;
  fs.vorZeigen();
  EXPECT_TRUE(a.modell().rand());
}

}  // namespace
}  // namespace pelkon::leiste
