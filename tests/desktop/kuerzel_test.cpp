// The desktop-wide key combination on a real X server: press and release once each, held or tapped,
// whatever lock keys are on; a second grabber is told the combination is taken.
// gtest first: X11's macros (None) break its headers.
#include <gtest/gtest.h>

#include "platform/linux/x11/kuerzel.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <unistd.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace pelkon {
namespace {

using namespace std::chrono_literals;

struct Zaehler {
  std::atomic<int> an{0}, aus{0};
  std::function<void()> rufAn() {
    return [this] { ++an; };
  }
  std::function<void()> rufAus() {
    return [this] { ++aus; };
  }
};

bool warteBis(const std::function<bool()>& ok, std::chrono::milliseconds hoechstens = 3s) {
  const auto ende = std::chrono::steady_clock::now() + hoechstens;
  while (!ok()) {
    if (std::chrono::steady_clock::now() > ende) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Keys pressed through XTest on a connection of the test's own.
struct Tastatur {
  x11::Verbindung d = x11::verbinde();
  void taste(KeySym k, bool runter) {
    XTestFakeKeyEvent(d.get(), XKeysymToKeycode(d.get(), k), runter, CurrentTime);
    XSync(d.get(), False);
  }
  void kombination(bool runter) {
    for (KeySym k : {XK_Alt_L, XK_Shift_L, XK_space}) runter ? taste(k, true) : void();
    if (!runter)
      for (KeySym k : {XK_space, XK_Shift_L, XK_Alt_L}) taste(k, false);
  }
  void tippe(KeySym k) {
    taste(k, true);
    taste(k, false);
  }
};

class KuerzelHalten : public ::testing::TestWithParam<bool> {};

// Also where the server sends a held key's repeats as releases and presses.
TEST_P(KuerzelHalten, TippenUndHaltenMeldenDruckUndLoslassenJeEinmal) {
  EscMarke marke;
  KuerzelX11 k(marke, GetParam());
  Zaehler z;
  ASSERT_TRUE(k.melde(z.rufAn(), z.rufAus()));
  Tastatur t;
  ASSERT_TRUE(t.d);
  // Fast repeats, so holding for half a second repeats many times.
  XkbSetAutoRepeatRate(t.d.get(), XkbUseCoreKbd, 50, 20);
  XAutoRepeatOn(t.d.get());

  t.kombination(true);
  t.kombination(false);
  EXPECT_TRUE(warteBis([&] { return z.an == 1 && z.aus == 1; })) << z.an << " " << z.aus;

  t.kombination(true);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(z.an, 2);
  EXPECT_EQ(z.aus, 1);
  t.kombination(false);
  EXPECT_TRUE(warteBis([&] { return z.aus == 2; }));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(z.an, 2);

  // Space alone, or with Shift only, is no combination.
  t.tippe(XK_space);
  t.taste(XK_Shift_L, true);
  t.tippe(XK_space);
  t.taste(XK_Shift_L, false);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(z.an, 2);
}

INSTANTIATE_TEST_SUITE_P(Server, KuerzelHalten, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "MitErkennung" : "OhneErkennung"; });

TEST(Kuerzel, MitFeststelltasteUndNumLock) {
  EscMarke marke;
  KuerzelX11 k(marke);
  Zaehler z;
  ASSERT_TRUE(k.melde(z.rufAn(), z.rufAus()));
  Tastatur t;
  int erwartet = 0;
  for (KeySym lock : {XK_Caps_Lock, XK_Num_Lock, XK_Caps_Lock, XK_Num_Lock}) {
    t.tippe(lock);  // on, both on, Caps off, both off
    t.kombination(true);
    t.kombination(false);
    ++erwartet;
    EXPECT_TRUE(warteBis([&] { return z.an == erwartet && z.aus == erwartet; })) << XKeysymToString(lock);
  }
}

TEST(Kuerzel, ZweiterGreiferHoertBelegt) {
  EscMarke marke;
  KuerzelX11 erster(marke);
  Zaehler z1, z2;
  ASSERT_TRUE(erster.melde(z1.rufAn(), z1.rufAus()));
  {
    KuerzelX11 zweiter(marke);
    EXPECT_FALSE(zweiter.melde(z2.rufAn(), z2.rufAus()));
  }
  // The refused one gave nothing back that the first one needs.
  Tastatur t;
  t.kombination(true);
  t.kombination(false);
  EXPECT_TRUE(warteBis([&] { return z1.an == 1 && z1.aus == 1; }));
  EXPECT_EQ(z2.an, 0);
}

TEST(Kuerzel, EscWacheMeldetFremdesEsc) {
  EscMarke marke;
  KuerzelX11 k(marke);
  std::atomic<int> esc{0};
  ASSERT_TRUE(k.escWache([&] { ++esc; }));
  Tastatur t;
  // XTest presses count as the user's while Pelkon has posted no Esc of its own.
  t.tippe(XK_Escape);
  EXPECT_TRUE(warteBis([&] { return esc == 1; }));
  marke.gesendet(std::chrono::steady_clock::now());
  t.tippe(XK_Escape);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(esc, 1);
  k.escWacheAus();
  t.tippe(XK_Escape);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(esc, 1);
}

// Esc pressed while a window of this process has the keyboard is that window's own (the bar answers a question
// no with it); pressed elsewhere it counts.
TEST(Kuerzel, EscWacheLaesstDasEscDerEigenenFensterAus) {
  EscMarke marke;
  KuerzelX11 k(marke);
  std::atomic<int> esc{0};
  ASSERT_TRUE(k.escWache([&] { ++esc; }));
  Tastatur t;
  Display* d = t.d.get();
  const Window eigenes = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 200, 100, 0, 0, 0);
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(d, eigenes, x11::atom(d, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XMapWindow(d, eigenes);
  XSync(d, False);
  ASSERT_TRUE(warteBis([&] {
    XWindowAttributes a;
    return XGetWindowAttributes(d, eigenes, &a) && a.map_state == IsViewable;
  }));
  XSetInputFocus(d, eigenes, RevertToPointerRoot, CurrentTime);
  XSync(d, False);
  ASSERT_TRUE(warteBis([&] { return x11::fokusFenster(d) == eigenes; }));
  t.tippe(XK_Escape);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(esc, 0);
  XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(d, False);
  t.tippe(XK_Escape);
  EXPECT_TRUE(warteBis([&] { return esc == 1; }));
  XDestroyWindow(d, eigenes);
  XSync(d, False);
}

}  // namespace
}  // namespace pelkon
