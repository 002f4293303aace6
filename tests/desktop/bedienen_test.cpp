// Keys, mouse and workspace against real programs on the virtual desktop.
#include <gio/gdesktopappinfo.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/xdg/arbeitsplatz.h"
#include "platform/linux/x11/fensterverwalter.h"
#include "platform/linux/x11/ereignisse.h"
#include "platform/linux/x11/esc_wache.h"
#include "platform/linux/x11/fenster.h"
#include "platform/linux/linux.h"
#include "desktop/bedienen_hilfe.h"
#include "input/tasten.h"

namespace pelkon {
namespace {

using namespace std::chrono_literals;

using hilfe::Kind;
using hilfe::warteBis;

class Bedienen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("PELKON_SCHREIBTISCH"), nullptr) << "nur auf dem virtuellen Schreibtisch";
    d_ = x11::verbinde();
    ASSERT_TRUE(d_);
  }
  std::optional<Window> fenster(int32_t pid) {
    std::optional<Window> w;
    warteBis([&] { return (w = x11::fensterVon(d_.get(), pid)).has_value(); });
    return w;
  }
  // The program's window is shown and has the keyboard.
  bool bereit(int32_t pid) {
    auto w = fenster(pid);
    return w && warteBis([&] { return x11::hatTastatur(d_.get(), pid); });
  }
  bool tippe(X11Ereignisse& e, int32_t pid, const std::vector<std::string>& zeichen) {
    for (auto& z : zeichen)
      if (!e.zeichen(pid, z, true, 0) || !e.zeichen(pid, z, false, 0)) return false;
    return true;
  }
  bool druecke(X11Ereignisse& e, int32_t pid, uint16_t code, uint64_t flags = 0) {
    return e.taste(pid, code, true, flags, 0) && e.taste(pid, code, false, flags, 0);
  }
  std::string eintrag(const char* id) {
    GDesktopAppInfo* info = g_desktop_app_info_new(id);
    if (!info) return {};
    std::string datei = g_desktop_app_info_get_filename(info);
    g_object_unref(info);
    return datei;
  }

  x11::Verbindung d_;
};

TEST_F(Bedienen, UnicodeTextKommtGenauSoAn) {
  Kind zenity({"zenity", "--entry", "--title=Eingabe"});
  ASSERT_TRUE(bereit(zenity.pid()));
  X11Ereignisse e;
  // Umlauts, ß and € are missing from the US layout, the emoji from every layout; the last
  // one is a single character of two code points.
  std::vector<std::string> zeichen = {"G", "r", "ü", "ß", "e", " ", "Ä", "Ö", ":", " ", "5", "€", " ", "😀", "👍🏽"};
  ASSERT_TRUE(tippe(e, zenity.pid(), zeichen));
  ASSERT_TRUE(druecke(e, zenity.pid(), 36));
  EXPECT_EQ(zenity.ausgabe(), "Grüße ÄÖ: 5€ 😀👍🏽\n");
}

// The key codes lent to characters the US layout lacks go back once typing rests, and at once when the
// typing ends: the keyboard map is the one the user had.
TEST_F(Bedienen, GelieheneTastenKommenZurueck) {
  auto karte = [&] {
    int min = 0, max = 0, proCode = 0;
    XDisplayKeycodes(d_.get(), &min, &max);
    KeySym* k = XGetKeyboardMapping(d_.get(), static_cast<KeyCode>(min), max - min + 1, &proCode);
    std::vector<KeySym> r;
    // Trailing empty levels carry no symbol: a code with none reads the same however many levels it has.
    for (int c = 0; k && c <= max - min; ++c) {
      int n = proCode;
      while (n > 0 && k[c * proCode + n - 1] == NoSymbol) --n;
      r.push_back(static_cast<KeySym>(c));
      r.insert(r.end(), k + c * proCode, k + c * proCode + n);
    }
    if (k) XFree(k);
    return r;
  };
  const auto vorher = karte();
  ASSERT_FALSE(vorher.empty());
  Kind zenity({"zenity", "--entry", "--title=Eingabe"});
  ASSERT_TRUE(bereit(zenity.pid()));
  {
    X11Ereignisse e;
    ASSERT_TRUE(tippe(e, zenity.pid(), {"ü", "€"}));
    EXPECT_NE(karte(), vorher);
    EXPECT_TRUE(warteBis([&] { return karte() == vorher; }, 3s)) << "nach einer Pause";
    ASSERT_TRUE(tippe(e, zenity.pid(), {"ä", "ß"}));
  }
  EXPECT_EQ(karte(), vorher) << "nach dem Ende";
  X11Ereignisse e;
  ASSERT_TRUE(druecke(e, zenity.pid(), 36));
  EXPECT_EQ(zenity.ausgabe(), "ü€äß\n");
}

// A control character or a line break, however written, is no character: typed, it would be Return, Tab or
// Esc acting on the dialog, or a break in a single-line field. Invisible characters are text.
TEST_F(Bedienen, SteuerzeichenUndUmbruecheSindKeineZeichen) {
  Kind zenity({"zenity", "--entry", "--title=Eingabe"});
  ASSERT_TRUE(bereit(zenity.pid()));
  X11Ereignisse e;
  for (const char* c : {"\n", "\r", "\t", "\x1b", "\b", "\v", "\f", "\x7f", "\xc2\x85", "\xc2\x9b", "\u2028", "\u2029", "\r\n"})
    EXPECT_FALSE(e.zeichen(zenity.pid(), c, true, 0)) << c;
  ASSERT_TRUE(tippe(e, zenity.pid(), {"a", "\u200B", "b"}));
  ASSERT_TRUE(druecke(e, zenity.pid(), 36));
  EXPECT_EQ(zenity.ausgabe(), "a\u200Bb\n");
}

TEST_F(Bedienen, TastenWerdenVerweigertWennDerFokusWandert) {
  Kind a({"zenity", "--entry", "--title=A"});
  ASSERT_TRUE(bereit(a.pid()));
  Kind b({"zenity", "--entry", "--title=B"});
  ASSERT_TRUE(bereit(b.pid()));
  X11Ereignisse e;
  // The first key to A makes A active.
  ASSERT_TRUE(tippe(e, a.pid(), {"a"}));
  ASSERT_TRUE(x11::hatTastatur(d_.get(), a.pid()));
  // Someone else activates B in the middle of the typing.
  auto wb = x11::fensterVon(d_.get(), b.pid());
  ASSERT_TRUE(wb && x11::aktiviere(d_.get(), *wb, 2s));
  EXPECT_FALSE(tippe(e, a.pid(), {"b"}));
  EXPECT_FALSE(druecke(e, a.pid(), 36));
  EXPECT_FALSE(druecke(e, a.pid(), 0, flagge::cmd));
  // B got none of it: its Return (a new target, so allowed) confirms an empty entry.
  ASSERT_TRUE(druecke(e, b.pid(), 36));
  EXPECT_EQ(b.ausgabe(), "\n");
  // After a pause a new sequence may take A forward again; A has only its first letter.
  std::this_thread::sleep_for(X11Ereignisse::folge + 100ms);
  ASSERT_TRUE(druecke(e, a.pid(), 36));
  EXPECT_EQ(a.ausgabe(), "a\n");
}

TEST_F(Bedienen, LoslassenGibtGehalteneTastenFreiUndSperrtWeitere) {
  Kind a({"zenity", "--entry", "--title=A"});
  ASSERT_TRUE(bereit(a.pid()));
  X11Ereignisse e;
  // Control held down, as between the press and the release of a combination.
  ASSERT_TRUE(e.taste(a.pid(), 0, true, flagge::ctrl, marke));
  const KeyCode strg = XKeysymToKeycode(d_.get(), XK_Control_L);
  auto gedrueckt = [&] {
    char tasten[32];
    XQueryKeymap(d_.get(), tasten);
    return (tasten[strg / 8] >> (strg % 8)) & 1;
  };
  ASSERT_TRUE(gedrueckt());
  e.lassLos();
  EXPECT_FALSE(gedrueckt());
  EXPECT_FALSE(e.taste(a.pid(), 36, true, 0, marke));
  EXPECT_FALSE(e.zeichen(a.pid(), "x", true, marke));
}

TEST_F(Bedienen, TastenTextFolgtDemLayout) {
  X11Ereignisse e;
  ASSERT_TRUE(e.hatLayout());
  EXPECT_EQ(e.tastenText(6), "z");
  EXPECT_EQ(e.tastenText(16), "y");
  EXPECT_EQ(e.tastenText(36), "\r");

  ASSERT_EQ(std::system("setxkbmap de"), 0);
  // Read afresh at most a second later.
  EXPECT_TRUE(warteBis([&] { return e.tastenText(6) == "y"; }, 3s));
  struct Fall {
    uint16_t code;
    std::optional<std::string> text;
  };
  for (auto [code, text] : std::vector<Fall>{{16, "z"}, {27, "ß"}, {33, "ü"}, {41, "ö"}, {39, "ä"},
                                             {24, std::nullopt} /* dead acute */, {50, std::nullopt} /* dead ^ */})
    EXPECT_EQ(e.tastenText(code), text) << code;

  Kind zenity({"zenity", "--entry"});
  ASSERT_TRUE(bereit(zenity.pid()));
  ASSERT_TRUE(druecke(e, zenity.pid(), 16));
  // Typed text on a German layout takes the existing keys, capitals with Shift.
  ASSERT_TRUE(tippe(e, zenity.pid(), {"Z", "y", "ß", "@"}));
  ASSERT_TRUE(druecke(e, zenity.pid(), 36));
  EXPECT_EQ(zenity.ausgabe(), "zZyß@\n");
}

TEST_F(Bedienen, VorneIstDasAktiveProgrammMitSeinenNamen) {
  Kind rechner({"galculator"});
  ASSERT_TRUE(bereit(rechner.pid()));
  X11Fensterverwalter fv;
  XdgArbeitsplatz a(fv);
  auto p = a.vorne();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->pid, rechner.pid());
  EXPECT_EQ(p->name, "Galculator");
  EXPECT_NE(std::find(p->weitereNamen.begin(), p->weitereNamen.end(), "galculator"), p->weitereNamen.end());

  Kind zenity({"zenity", "--entry"});
  ASSERT_TRUE(bereit(zenity.pid()));
  p = a.vorne();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->pid, zenity.pid());
  // No desktop entry: the toolkit's and the process's name.
  EXPECT_EQ(p->name, "zenity");
  ASSERT_TRUE(a.aktiviere(Programm{rechner.pid(), "", {}}));
  EXPECT_EQ(a.vorne()->pid, rechner.pid());
}

// The window manager's windows, all asked at once, read as each window's properties read one by one.
TEST_F(Bedienen, FensterWieIhreEigenschaften) {
  Kind rechner({"galculator"});
  Kind fabrik({"gtk3-widget-factory"});
  ASSERT_TRUE(bereit(rechner.pid()));
  ASSERT_TRUE(fenster(fabrik.pid()));
  X11Fensterverwalter fv;
  Display* d = d_.get();
  auto einzeln = [&] {
  std::vector<Fensterinfo> erwartet;
  const auto aktiv = x11::aktivesFenster(d);
  for (Window w : x11::stapel(d)) {
    Fensterinfo f;
    f.id = w;
    f.pid = x11::pidVon(d, w).value_or(0);
    f.titel = x11::text(d, w, "_NET_WM_NAME").value_or(x11::text(d, w, "WM_NAME").value_or(""));
    f.klassen = x11::klassen(d, w);
    f.aktiv = aktiv == w;
    XWindowAttributes a{};
    int x = 0, y = 0;
    Window kind = 0;
    if (XGetWindowAttributes(d, w, &a) && XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &kind)) {
      f.puffer = f.rahmen = {double(x), double(y), double(a.width), double(a.height)};
      if (auto rand = x11::zahlen(d, w, "_GTK_FRAME_EXTENTS"); rand.size() == 4)
        f.rahmen = {f.rahmen.x + rand[0], f.rahmen.y + rand[2], f.rahmen.breite - double(rand[0] + rand[1]),
                    f.rahmen.hoehe - double(rand[2] + rand[3])};
    }
    erwartet.push_back(f);
  }
  return erwartet;
  };
  // A window that has just shown may still be placed or sized: until both agree.
  warteBis([&] { return fv.fenster() == einzeln(); });
  auto alle = fv.fenster();
  auto erwartet = einzeln();
  ASSERT_EQ(alle.size(), erwartet.size());
  for (size_t i = 0; i < alle.size(); ++i) {
    EXPECT_EQ(alle[i], erwartet[i]) << alle[i].titel << " / " << erwartet[i].titel;
    EXPECT_GT(alle[i].rahmen.breite, 0);
  }
  for (auto pid : {rechner.pid(), fabrik.pid()})
    EXPECT_TRUE(std::any_of(alle.begin(), alle.end(), [&](auto& f) { return f.pid == pid && !f.titel.empty(); }));
  auto v = fv.vorne();
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->aktiv);
  EXPECT_NE(std::find(alle.begin(), alle.end(), *v), alle.end());
}

// Activating waits for the window manager, up to 2 s for a window that never takes the keyboard; meanwhile the
// workspace answers other questions (the frontmost program when the bar opens) at once.
TEST_F(Bedienen, AktivierenHaeltDenArbeitsplatzNichtAuf) {
  Kind zenity({"zenity", "--entry"});
  ASSERT_TRUE(bereit(zenity.pid()));
  Kind stur({"/usr/bin/python3", "-c",
             "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk\n"
             "w = Gtk.Window(title='Stur'); w.set_accept_focus(False); w.show_all(); Gtk.main()"});
  ASSERT_TRUE(fenster(stur.pid()));
  X11Fensterverwalter fv;
  XdgArbeitsplatz a(fv);
  auto aktiviert = std::async(std::launch::async, [&] { return a.aktiviere(Programm{stur.pid(), "", {}}); });
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(aktiviert.wait_for(0ms), std::future_status::timeout) << "der Test braucht ein Fenster, das nie aktiv wird";
  EXPECT_TRUE(a.vorne().has_value());
  EXPECT_EQ(aktiviert.wait_for(0ms), std::future_status::timeout) << "vorne() wartete auf das Aktivieren";
  EXPECT_FALSE(aktiviert.get());
}

TEST_F(Bedienen, OeffnenLiefertDasLaufendeProgramm) {
  X11Fensterverwalter fv;
  XdgArbeitsplatz a(fv);
  auto ort = eintrag("galculator.desktop");
  ASSERT_FALSE(ort.empty());
  EXPECT_EQ(a.anzeigeName(ort), "Galculator");
  auto oeffne = [&] {
    std::promise<std::optional<Programm>> versprochen;
    a.oeffne(ort, std::nullopt, true, [&](std::optional<Programm> p) { versprochen.set_value(p); });
    auto f = versprochen.get_future();
    EXPECT_EQ(f.wait_for(XdgArbeitsplatz::startFrist + 1s), std::future_status::ready);
    return f.get();
  };
  auto p = oeffne();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->name, "Galculator");
  EXPECT_TRUE(x11::fensterVon(d_.get(), p->pid));
  EXPECT_TRUE(warteBis([&] { return x11::hatTastatur(d_.get(), p->pid); }));
  // Once running, opening it again brings the same program forward.
  Kind zenity({"zenity", "--entry"});
  ASSERT_TRUE(bereit(zenity.pid()));
  auto wieder = oeffne();
  ASSERT_TRUE(wieder);
  EXPECT_EQ(wieder->pid, p->pid);
  EXPECT_TRUE(x11::hatTastatur(d_.get(), p->pid));
  kill(p->pid, SIGTERM);
}

TEST_F(Bedienen, OeffnenMitDokumentLiefertDieSchonLaufendeInstanz) {
  std::string datei = std::string(std::getenv("PELKON_SCHREIBTISCH")) + "/notiz.txt";
  std::ofstream(datei) << "Hallo\n";
  Kind editor({"mousepad"});
  ASSERT_TRUE(bereit(editor.pid()));
  X11Fensterverwalter fv;
  XdgArbeitsplatz a(fv);
  std::promise<std::optional<Programm>> versprochen;
  // The launched copy hands the document to the running one and ends.
  a.oeffne(eintrag("org.xfce.mousepad.desktop"), "file://" + datei, true,
           [&](std::optional<Programm> p) { versprochen.set_value(p); });
  auto f = versprochen.get_future();
  ASSERT_EQ(f.wait_for(XdgArbeitsplatz::startFrist + 1s), std::future_status::ready);
  auto p = f.get();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->pid, editor.pid());
  EXPECT_EQ(p->name, "Mousepad");
}

TEST_F(Bedienen, BrowserFuerWebadressenAusDerMimeZuordnung) {
  std::string konfig = std::getenv("XDG_CONFIG_HOME");
  std::ofstream(konfig + "/mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/https=firefox-esr.desktop\nx-scheme-handler/http=firefox-esr.desktop\n";
  X11Fensterverwalter fv;
  XdgArbeitsplatz a(fv);
  auto b = a.browserFuer("https://example.org/x");
  ASSERT_TRUE(b);
  EXPECT_EQ(*b, eintrag("firefox-esr.desktop"));
  EXPECT_EQ(a.browserFuer("HTTP://example.org"), b);
  EXPECT_EQ(a.browserFuer("ohne-schema"), std::nullopt);
}

TEST_F(Bedienen, DasFensterAmPunktIstDasOberste) {
  Kind a({"zenity", "--entry", "--title=A"});
  ASSERT_TRUE(bereit(a.pid()));
  Kind b({"zenity", "--entry", "--title=B"});
  ASSERT_TRUE(bereit(b.pid()));
  for (auto* k : {&a, &b}) {
    auto w = x11::fensterVon(d_.get(), k->pid());
    ASSERT_TRUE(w);
    XMoveWindow(d_.get(), *w, 100, 100);
  }
  XSync(d_.get(), False);
  auto wa = x11::fensterVon(d_.get(), a.pid());
  ASSERT_TRUE(x11::aktiviere(d_.get(), *wa, 2s));
  EXPECT_TRUE(warteBis([&] { return x11::pidBei(150, 150) == a.pid(); }));
  auto wb = x11::fensterVon(d_.get(), b.pid());
  ASSERT_TRUE(x11::aktiviere(d_.get(), *wb, 2s));
  EXPECT_TRUE(warteBis([&] { return x11::pidBei(150, 150) == b.pid(); }));
  EXPECT_EQ(x11::pidBei(1270, 1010), std::nullopt);
}

TEST_F(Bedienen, ElementAmPunktGehoertDemObenLiegendenProgramm) {
  Kind fenster({std::string(PELKON_QUELLE) + "/tools/fixtures/loeschknopf.py"});
  ASSERT_TRUE(bereit(fenster.pid()));
  std::optional<std::pair<double, double>> m;
  ASSERT_TRUE(warteBis([&] { return (m = hilfe::mitte(fenster.pid(), "push button", "Löschen")).has_value(); }));
  auto linux = neuePlattform(std::getenv("HOME"));
  Zugang& z = linux->plattform().zugang;
  auto pidDort = [&] {
    int32_t pid = 0;
    Element e = z.elementBei({m->first, m->second});
    return e && z.pidVon(e, pid) == status::ok ? pid : 0;
  };
  EXPECT_TRUE(warteBis([&] { return pidDort() == fenster.pid(); }));
  // Another program's window over the button: the point is that program's, not the button's.
  Kind zenity({"zenity", "--entry", "--title=Darueber"});
  ASSERT_TRUE(bereit(zenity.pid()));
  auto w = x11::fensterVon(d_.get(), zenity.pid());
  ASSERT_TRUE(w);
  XMoveResizeWindow(d_.get(), *w, static_cast<int>(m->first) - 150, static_cast<int>(m->second) - 80, 300, 160);
  XSync(d_.get(), False);
  EXPECT_TRUE(warteBis([&] { return x11::pidBei(m->first, m->second) == zenity.pid(); }));
  EXPECT_NE(pidDort(), fenster.pid());
}

TEST_F(Bedienen, MausKlicktAmPunktUndZeigerFolgt) {
  Kind fenster({std::string(PELKON_QUELLE) + "/tools/fixtures/loeschknopf.py"});
  ASSERT_TRUE(bereit(fenster.pid()));
  std::optional<std::pair<double, double>> m;
  ASSERT_TRUE(warteBis([&] { return (m = hilfe::mitte(fenster.pid(), "push button", "Löschen")).has_value(); }));
  X11Ereignisse e;
  e.bewegeZeiger({321, 234});
  EXPECT_EQ(e.zeiger(), (Punkt{321, 234}));
  e.maus({m->first, m->second}, true);
  e.maus({m->first, m->second}, false);
  EXPECT_EQ(e.zeiger(), (Punkt{std::floor(m->first), std::floor(m->second)}));
  EXPECT_TRUE(warteBis([&] { return fenster.bisher() == "gelöscht\n"; }, 3s));
}

TEST_F(Bedienen, EscWacheUebersiehtNurPelkonsEigenesEsc) {
  X11Ereignisse e;
  std::atomic<int> fremde = 0;
  EscWache wache(e.escMarke(), [&] { ++fremde; });
  ASSERT_TRUE(wache.laeuft());
  Kind zenity({"zenity", "--entry"});
  ASSERT_TRUE(bereit(zenity.pid()));
  ASSERT_TRUE(druecke(e, zenity.pid(), 53));
  // Seen and counted off, not reported.
  EXPECT_TRUE(warteBis([&] { return e.escMarke().offen() == 0; }, 2s));
  EXPECT_EQ(zenity.ausgabe(), "");
  EXPECT_EQ(fremde.load(), 0);
  // Another XTest user (a remote desktop) is still heard.
  ASSERT_EQ(std::system("xdotool key Escape"), 0);
  EXPECT_TRUE(warteBis([&] { return fremde.load() == 1; }, 3s));
}

// A display that goes away under a run ends neither the program nor its children: every later
// request reports failure instead.
TEST_F(Bedienen, EinVerschwundenesDisplayBeendetPelkonNicht) {
  Kind xvfb({"Xvfb", "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-nolock"});
  ASSERT_TRUE(warteBis([&] { return xvfb.bisher().find('\n') != std::string::npos; }));
  std::string anzeige = ":" + xvfb.bisher().substr(0, xvfb.bisher().find('\n'));
  std::string eigene = std::getenv("DISPLAY");
  setenv("DISPLAY", anzeige.c_str(), 1);
  X11Ereignisse e;
  X11Fensterverwalter fv;
  XdgArbeitsplatz a(fv);
  std::atomic<int> fremde = 0;
  EscWache wache(e.escMarke(), [&] { ++fremde; });
  auto zeiger = e.zeiger();
  a.vorne();
  setenv("DISPLAY", eigene.c_str(), 1);
  ASSERT_TRUE(zeiger);
  ASSERT_TRUE(wache.laeuft());
  kill(xvfb.pid(), SIGTERM);
  ASSERT_TRUE(warteBis([&] { return !xvfb.laeuft(); }));
  EXPECT_FALSE(e.zeiger());
  EXPECT_FALSE(a.vorne());
  EXPECT_FALSE(e.taste(getpid(), 36, true, 0, 0));
  // The Esc watch stops watching instead of spinning on the dead connection.
  auto rechenzeit = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  };
  auto vorher = rechenzeit();
  std::this_thread::sleep_for(1s);
  EXPECT_LT(rechenzeit() - vorher, 300ms);
  EXPECT_EQ(fremde.load(), 0);
}

}  // namespace
}  // namespace pelkon
