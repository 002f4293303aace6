// The assistant as the user meets it: the real pelkon in the background, its bar and ring on a
// desktop with a compositor, the key combination and Esc sent through XTest, zenity as the program
// it works on, the scripted local model. Effects are read back from zenity and the X server.
#include <gtest/gtest.h>
#include <signal.h>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "desktop/terminal_hilfe.h"
#include "desktop/ziel_hilfe.h"
#include "platform/linux/x11/fenster.h"

namespace pelkon {
namespace {

using hilfe::Kind;
using hilfe::modellVerbunden;
using hilfe::ordner;
using hilfe::warteBis;
using nlohmann::json;
using namespace std::chrono_literals;

struct Rahmen {
  int x = 0, y = 0, breite = 0, hoehe = 0;
};

class Leiste : public hilfe::ZielTest {
 protected:
  // Translucent windows need a compositor, as on every desktop.
  void SetUp() override {
    ZielTest::SetUp();
    compositor_ = std::make_unique<Kind>(std::vector<std::string>{"picom", "--backend", "xrender"});
    ASSERT_TRUE(warteBis([&] { return compositorDa() || !compositor_->laeuft(); }, 5s));
    ASSERT_TRUE(compositor_->laeuft()) << "picom startet nicht";
  }
  // A compositing manager owns the screen's _NET_WM_CM_S0 selection.
  bool compositorDa() { return XGetSelectionOwner(d_.get(), x11::atom(d_.get(), "_NET_WM_CM_S0")) != None; }

  // Starts the assistant in the background and waits until its panel exists; the key combination is
  // registered right after it, on another connection, so it gets a moment more.
  void starte() {
    pelkon_ = std::make_unique<Kind>(std::vector<std::string>{PELKON_PROGRAMM}, true);
    ASSERT_TRUE(warteBis([&] { return panel().has_value() || !pelkon_->laeuft(); }, 15s))
        << "kein Panel: " << pelkon_->bisher();
    ASSERT_TRUE(pelkon_->laeuft()) << pelkon_->bisher();
    std::this_thread::sleep_for(1s);
  }
  int32_t pelkonPid() { return pelkon_ ? pelkon_->pid() : 0; }
  // What the model saw last, for the message of a failure.
  std::string zuletzt() {
    auto a = anfragen();
    if (a.empty()) return "keine Anfrage";
    const auto& m = a.back()["messages"];
    return m.empty() ? "" : m.back().value("content", "");
  }

  // A process that still runs (gone or a zombie is not).
  static bool laeuftNoch(int32_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string zeile;
    if (!std::getline(stat, zeile)) return false;
    const auto klammer = zeile.rfind(')');
    return klammer == std::string::npos || zeile.compare(klammer, 3, ") Z") != 0;
  }
  static size_t zeilen(const std::string& pfad) {
    std::ifstream f(pfad);
    size_t n = 0;
    for (std::string z; std::getline(f, z);) n += !z.empty();
    return n;
  }

  // Whether `passt` takes one of the shown elements of the bar, with its name, as a screen reader reads them.
  bool inDerLeiste(const std::function<bool(AtspiAccessible*, const std::string& name)>& passt) {
    AtspiAccessible* a = nullptr;
    atspi_init();
    AtspiAccessible* desktop = atspi_get_desktop(0);
    for (gint i = 0, n = atspi_accessible_get_child_count(desktop, nullptr); i < n && !a; ++i) {
      AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
      if (app && static_cast<int32_t>(atspi_accessible_get_process_id(app, nullptr)) == pelkonPid())
        a = hilfe::suche(app, [&](AtspiAccessible* e) {
          gchar* name = atspi_accessible_get_name(e, nullptr);
          AtspiStateSet* zustand = atspi_accessible_get_state_set(e);
          const bool ja = name && atspi_state_set_contains(zustand, ATSPI_STATE_SHOWING) && passt(e, name);
          g_free(name);
          g_object_unref(zustand);
          return ja;
        });
      if (app) g_object_unref(app);
    }
    g_object_unref(desktop);
    if (a) g_object_unref(a);
    return a != nullptr;
  }
  // Whether a text of the bar contains `teil`.
  bool leisteSagt(const std::string& teil) {
    return inDerLeiste([&](AtspiAccessible* e, const std::string& name) {
      return name.find(teil) != std::string::npos && atspi_accessible_get_role(e, nullptr) == ATSPI_ROLE_LABEL;
    });
  }
  // Everything the bar shows with a name, for the message of a failure.
  std::string leisteTexte() {
    std::string texte;
    inDerLeiste([&](AtspiAccessible*, const std::string& name) {
      if (!name.empty()) texte += "„" + name + "“ ";
      return false;
    });
    return texte;
  }

  // The bar's window, shown or not.
  std::optional<Window> panel() {
    for (Window w : alleFenster())
      if (x11::pidVon(d_.get(), w) == pelkonPid() && x11::text(d_.get(), w, "_NET_WM_NAME") == "Pelkon") return w;
    return std::nullopt;
  }
  bool sichtbar(Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(d_.get(), w, &a) && a.map_state == IsViewable;
  }
  bool leisteOffen() {
    auto w = panel();
    return w && sichtbar(*w);
  }
  // Whose window has the keyboard.
  std::optional<int32_t> tastatur() {
    auto w = x11::fokusFenster(d_.get());
    return w ? x11::pidVon(d_.get(), *w) : std::nullopt;
  }
  // The window with the keyboard, by process and title.
  std::string tastaturFenster() {
    auto w = x11::fokusFenster(d_.get());
    if (!w) return "keins";
    return std::to_string(x11::pidVon(d_.get(), *w).value_or(0)) + " „" +
           x11::text(d_.get(), *w, "_NET_WM_NAME").value_or(x11::text(d_.get(), *w, "WM_NAME").value_or("")) + "“";
  }
  // Rings are windows outside the window manager's care, drawn above everything.
  std::vector<Rahmen> ringe() {
    std::vector<Rahmen> da;
    for (Window w : alleFenster()) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(d_.get(), w, &a) || !a.override_redirect || a.map_state != IsViewable) continue;
      if (x11::pidVon(d_.get(), w) == pelkonPid()) da.push_back({a.x, a.y, a.width, a.height});
    }
    return da;
  }

  // Keys as the user presses them, through XTest to whatever has the keyboard.
  void taste(KeySym k, bool runter) {
    XTestFakeKeyEvent(d_.get(), XKeysymToKeycode(d_.get(), k), runter, CurrentTime);
    XSync(d_.get(), False);
  }
  void kuerzel() {
    for (KeySym k : {XK_Alt_L, XK_Shift_L, XK_space}) taste(k, true);
    for (KeySym k : {XK_space, XK_Shift_L, XK_Alt_L}) taste(k, false);
  }
  void druecke(KeySym k, std::optional<KeySym> mit = std::nullopt) {
    if (mit) taste(*mit, true);
    taste(k, true);
    taste(k, false);
    if (mit) taste(*mit, false);
  }
  void tippe(const std::string& text) {
    ASSERT_EQ(std::system(("xdotool type --delay 15 -- '" + text + "'").c_str()), 0);
  }
  void klicke(int x, int y) {
    XTestFakeMotionEvent(d_.get(), -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d_.get(), 1, True, CurrentTime);
    XTestFakeButtonEvent(d_.get(), 1, False, CurrentTime);
    XSync(d_.get(), False);
  }

  // Opens the bar over the program with the keyboard and gives it a goal.
  void ziel(const std::string& text) {
    kuerzel();
    ASSERT_TRUE(warteBis([&] { return leisteOffen() && tastatur() == pelkonPid(); }, 5s)) << "die Leiste öffnet nicht";
    tippe(text);
    druecke(XK_Return);
  }

  std::optional<Rahmen> rahmenVon(int32_t pid, const std::string& rolle, const std::string& name) {
    AtspiAccessible* a = hilfe::element(pid, rolle, name);
    if (!a) return std::nullopt;
    std::optional<Rahmen> r;
    if (AtspiComponent* c = atspi_accessible_get_component_iface(a)) {
      if (AtspiRect* e = atspi_component_get_extents(c, ATSPI_COORD_TYPE_SCREEN, nullptr)) {
        if (e->width > 1 && e->x >= 0) r = Rahmen{e->x, e->y, e->width, e->height};
        g_free(e);
      }
      g_object_unref(c);
    }
    g_object_unref(a);
    return r;
  }

  std::vector<Window> alleFenster() {
    Window wurzel = 0, eltern = 0, *kinder = nullptr;
    unsigned int n = 0;
    std::vector<Window> alle;
    if (XQueryTree(d_.get(), DefaultRootWindow(d_.get()), &wurzel, &eltern, &kinder, &n)) {
      for (unsigned int i = 0; i < n; ++i) {
        alle.push_back(kinder[i]);
        // Managed windows sit inside the window manager's frame.
        Window w2 = 0, e2 = 0, *enkel = nullptr;
        unsigned int m = 0;
        if (XQueryTree(d_.get(), kinder[i], &w2, &e2, &enkel, &m)) {
          alle.insert(alle.end(), enkel, enkel + m);
          if (enkel) XFree(enkel);
        }
      }
      if (kinder) XFree(kinder);
    }
    return alle;
  }

  std::unique_ptr<Kind> compositor_, pelkon_;
};

TEST_F(Leiste, KuerzelOeffnetUeberZenityOhneIhmDieTastaturZuNehmenBisSieFokussiertIst) {
  Kind zenity({"zenity", "--entry", "--title=Anmeldung", "--text=Dein Name?"});
  ASSERT_TRUE(bereit(zenity.pid()));
  starte();
  // Launching shows nothing and leaves the keyboard where it was.
  EXPECT_FALSE(leisteOffen());
  EXPECT_EQ(tastatur(), zenity.pid());

  kuerzel();
  ASSERT_TRUE(warteBis([&] { return leisteOffen(); }, 5s));
  // Above the program, on every desktop, centred 40 points above the bottom of the screen.
  auto w = panel();
  auto stapel = x11::stapel(d_.get());
  auto oben = std::find(stapel.begin(), stapel.end(), *w), unten = std::find(stapel.begin(), stapel.end(),
                                                                               *x11::fensterVon(d_.get(), zenity.pid()));
  EXPECT_GT(oben - unten, 0);
  auto desktop = x11::zahlen(d_.get(), *w, "_NET_WM_DESKTOP");
  ASSERT_EQ(desktop.size(), 1u);
  EXPECT_EQ(desktop[0] & 0xFFFFFFFF, 0xFFFFFFFFu);
  XWindowAttributes a;
  XGetWindowAttributes(d_.get(), *w, &a);
  Window kind = 0;
  int x = 0, y = 0;
  XTranslateCoordinates(d_.get(), *w, DefaultRootWindow(d_.get()), 0, 0, &x, &y, &kind);
  EXPECT_EQ(a.width, 628);
  EXPECT_EQ(a.depth, 32) << "ohne Alphakanal wäre der Rand schwarz";
  EXPECT_EQ(x, (1280 - 628) / 2);
  EXPECT_EQ(y + a.height, 1024 - 40);
  // Then the bar is focused: what the user types is the goal, and zenity's field stays empty.
  ASSERT_TRUE(warteBis([&] { return tastatur() == pelkonPid(); }, 5s));
  tippe("nicht hierher");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(hilfe::textIn(zenity.pid(), "text"), "");
  // A second press closes the bar, and the keyboard is zenity's again.
  kuerzel();
  ASSERT_TRUE(warteBis([&] { return !leisteOffen(); }, 5s));
  EXPECT_TRUE(warteBis([&] { return tastatur() == zenity.pid(); }, 5s));
  tippe("Hallo");
  druecke(XK_Return);
  EXPECT_EQ(zenity.ausgabe(10s), "Hallo\n");
}

TEST_F(Leiste, EinGetipptesZielLaeuftInZenity) {
  Kind zenity({"zenity", "--entry", "--title=Anmeldung", "--text=Dein Name?"});
  ASSERT_TRUE(bereit(zenity.pid()));
  // One action a reply: typing may change the screen, and the rest of a reply is then dropped.
  modell(json::parse(R"([{"aktionen": [{"tippen": {"rolle": "Feld"}, "text": "Grüße aus Köln"}]},
                           {"aktionen": [{"klick": {"rolle": "Knopf", "name": "Ok"}}]},
                           {"aktionen": [{"fertig": "Eingetragen."}]}])"));
  starte();
  ziel("Trag Gruesse aus Koeln ein");
  // The run hands the keyboard back to zenity and types there; zenity prints what its field holds.
  EXPECT_EQ(zenity.ausgabe(20s), "Grüße aus Köln\n") << zuletzt();
  EXPECT_TRUE(pelkon_->laeuft());
}

// The yes in the bar holds for the button the question named: renamed to „Konto löschen“ while the question
// waits, it is not pressed after Ctrl+Return, and the model reads why.
TEST_F(Leiste, NachDemJaInDerLeisteNurDerBestaetigteKnopf) {
  starte();
  Kind fenster({PELKON_QUELLE "/tools/fixtures/wechselknopf.py", "umbenennen"});
  ASSERT_TRUE(bereit(fenster.pid()));
  modell(json::parse(R"([{"aktionen": [{"klick": {"rolle": "Knopf", "name": "Senden"}}]},
                           {"aktionen": [{"fertig": "Erledigt."}]}])"));
  ziel("schick die antwort");
  ASSERT_TRUE(warteBis([&] { return leisteSagt("„Senden“ in ") && tastatur() == pelkonPid(); }, 15s))
      << "keine Frage in der Leiste: " << zuletzt();
  kill(fenster.pid(), SIGUSR1);
  ASSERT_TRUE(warteBis([&] { return fenster.bisher() == "gewechselt\n"; }, 5s));
  std::this_thread::sleep_for(300ms);
  druecke(XK_Return, XK_Control_L);
  ASSERT_TRUE(warteBis([&] { return leisteSagt("Erledigt."); }, 15s)) << zuletzt();
  EXPECT_EQ(fenster.bisher(), "gewechselt\n");
  const auto a = anfragen();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_NE(a[1].dump().find("„Senden“ hat sich seit der Frage verändert, nichts ausgelöst"), std::string::npos);
}

// What a finished run did stays in the bar, step by step behind its button, as the model was told it; Up in
// the field of the next opening brings back the goal.
TEST_F(Leiste, DieSchritteEinesLaufsUndSeinZielBleiben) {
  Kind zenity({"zenity", "--entry", "--title=Anmeldung", "--text=Dein Name?"});
  ASSERT_TRUE(bereit(zenity.pid()));
  modell(json::parse(R"([{"aktionen": [{"tippen": {"rolle": "Feld"}, "text": "Anna"}]},
                           {"aktionen": [{"fertig": "Anna steht im Feld, der Dialog wartet noch auf deine Bestätigung."}]}])"));
  starte();
  ziel("trag Anna ein");
  ASSERT_TRUE(warteBis([&] { return leisteSagt("Anna steht im Feld"); }, 20s)) << zuletzt();
  auto knopf = hilfe::mitte(pelkonPid(), "push button", "Schritte zeigen");
  ASSERT_TRUE(knopf) << "kein Knopf für die Schritte";
  klicke(static_cast<int>(knopf->first), static_cast<int>(knopf->second));
  ASSERT_TRUE(warteBis([&] { return leisteSagt("Ziel „trag Anna ein“\n1. "); }, 5s));
  // The step line is the one the model read in its second step.
  auto a = anfragen();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_NE(a[1].dump().find("1. „Anna“"), std::string::npos) << a[1].dump();
  EXPECT_TRUE(leisteSagt("1. „Anna“"));

  kuerzel();
  ASSERT_TRUE(warteBis([&] { return !leisteOffen(); }, 5s));
  kuerzel();
  ASSERT_TRUE(warteBis([&] { return leisteOffen() && tastatur() == pelkonPid(); }, 5s));
  druecke(XK_Up);
  EXPECT_TRUE(warteBis([&] { return hilfe::textIn(pelkonPid(), "text") == "trag Anna ein"; }, 5s))
      << hilfe::textIn(pelkonPid(), "text").value_or("kein Feld");
}

// Without a compositing manager (openbox alone) nothing is translucent: the bar comes without its margin and
// shadow, and none of its pixels on screen is the black of a transparent one.
TEST_F(Leiste, OhneCompositorHatDieLeisteKeinenSchwarzenRand) {
  compositor_.reset();
  ASSERT_TRUE(warteBis([&] { return !compositorDa(); }, 5s));
  starte();
  kuerzel();
  ASSERT_TRUE(warteBis([&] { return leisteOffen(); }, 5s));
  std::this_thread::sleep_for(500ms);
  auto w = panel();
  ASSERT_TRUE(w);
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(d_.get(), *w, &a));
  EXPECT_EQ(a.width, 580);
  Window kind = 0;
  int x = 0, y = 0;
  XTranslateCoordinates(d_.get(), *w, DefaultRootWindow(d_.get()), 0, 0, &x, &y, &kind);
  XImage* bild = XGetImage(d_.get(), DefaultRootWindow(d_.get()), x, y, a.width, a.height, AllPlanes, ZPixmap);
  ASSERT_NE(bild, nullptr);
  int schwarz = 0;
  for (int j = 0; j < a.height; ++j)
    for (int i = 0; i < a.width; ++i) schwarz += (XGetPixel(bild, i, j) & 0xFFFFFF) == 0;
  XDestroyImage(bild);
  EXPECT_EQ(schwarz, 0);
}

// A sensitive click waits for the question in the bar (read as a screen reader reads it). Ctrl+Return answers
// yes: the click goes to "Löschen", which ends zenity with 0. Esc in the bar answers no and does not stop the
// run: the bar tells that nothing was done, and zenity's button was not pressed.
TEST_F(Leiste, EinHeiklerKlickFragtStrgReturnSagtJaEscNein) {
  starte();
  for (bool ja : {false, true}) {
    SCOPED_TRACE(ja ? "Strg+Return" : "Esc");
    Kind zenity({"zenity", "--question", "--title=Notiz", "--text=Die Notiz „Einkauf“ entfernen?",
                 "--ok-label=Löschen", "--cancel-label=Behalten"});
    ASSERT_TRUE(bereit(zenity.pid()));
    modell(json::parse(R"([{"aktionen": [{"klick": {"rolle": "Knopf", "name": "Löschen"}}]},
                             {"aktionen": [{"fertig": "Gelöscht."}]}])"));
    ziel("lösch die Notiz");
    ASSERT_TRUE(warteBis([&] { return leisteSagt("„Löschen“ in ") && tastatur() == pelkonPid(); }, 15s))
        << "keine Frage in der Leiste: " << zuletzt();
    EXPECT_TRUE(zenity.laeuft()) << "geklickt ohne zu fragen";
    if (ja) {
      druecke(XK_Return, XK_Control_L);
      ASSERT_TRUE(zenity.ausgabe(10s).has_value())
          << "Leiste: " << leisteTexte() << "\nTastatur: " << tastaturFenster() << "\nAnfragen: " << anfragen().size();
      EXPECT_EQ(zenity.status(), 0);
    } else {
      druecke(XK_Escape);
      std::string gesehen;  // what the bar showed meanwhile, for the message of a failure
      EXPECT_TRUE(warteBis([&] {
        if (auto t = leisteTexte() + "\n"; !gesehen.ends_with(t)) gesehen += t;
        return leisteSagt("Nicht gemacht, du hast abgelehnt.");
      }, 5s)) << gesehen;
      EXPECT_FALSE(leisteSagt("Gestoppt."));
      EXPECT_TRUE(zenity.laeuft()) << "geklickt, obwohl Nein";
      EXPECT_EQ(anfragen().size(), 1u);
      // The short final text closes the bar a few seconds later.
      ASSERT_TRUE(warteBis([&] { return !leisteOffen(); }, 8s));
    }
    server_.reset();
    std::filesystem::remove(ordner() + "/anfragen.jsonl");
  }
}

TEST_F(Leiste, RingUmDieZeileUndEinKlickDurchIhnHindurch) {
  Kind zenity({"zenity", "--list", "--title=Obst", "--column=Obst", "Apfel", "Birne", "Kirsche"});
  ASSERT_TRUE(bereit(zenity.pid()));
  modell(json::parse(R"([{"aktionen": [{"zeigen": {"rolle": "Zeile", "name": "Birne"}, "text": "Hier ist die Birne."}]}])"));
  starte();
  ziel("wo ist die Birne?");
  std::vector<Rahmen> r;
  ASSERT_TRUE(warteBis([&] { return !(r = ringe()).empty(); }, 15s)) << "kein Ring";
  ASSERT_EQ(r.size(), 1u);
  auto birne = rahmenVon(zenity.pid(), "table cell", "Birne");
  ASSERT_TRUE(birne);
  // 6 points around the row, top and bottom.
  EXPECT_EQ(r[0].y, birne->y - 6);
  EXPECT_EQ(r[0].hoehe, birne->hoehe + 12);
  EXPECT_LE(r[0].x, birne->x - 6);
  // The ring's upper line lies over the row above: a click there selects "Apfel" in zenity.
  klicke(birne->x + 10, r[0].y + 1);
  std::this_thread::sleep_for(300ms);
  druecke(XK_Return);
  EXPECT_EQ(zenity.ausgabe(10s), "Apfel\n");
}

// An element the bar would cover: the bar moves to the top for as long as the ring shows, then back.
TEST_F(Leiste, EinRingUnterDerLeisteSchiebtSieNachOben) {
  Kind zenity({"zenity", "--list", "--title=Obst", "--column=Obst", "Apfel", "Birne", "Kirsche"});
  ASSERT_TRUE(bereit(zenity.pid()));
  // The list's window down where the bar stands (its bottom edge 40 above the screen's).
  ASSERT_EQ(std::system(("xdotool windowmove " + std::to_string(*x11::fensterVon(d_.get(), zenity.pid())) +
                         " 400 760").c_str()),
            0);
  std::optional<Rahmen> birne;
  ASSERT_TRUE(warteBis([&] { return (birne = rahmenVon(zenity.pid(), "table cell", "Birne")) && birne->y > 800; }, 5s));
  modell(json::parse(R"([{"aktionen": [{"zeigen": {"rolle": "Zeile", "name": "Birne"}, "text": "Hier ist die Birne."}]}])"));
  starte();
  ziel("wo ist die Birne?");
  std::vector<Rahmen> r;
  ASSERT_TRUE(warteBis([&] { return !(r = ringe()).empty(); }, 15s)) << "kein Ring";
  auto ort = [&] {
    Window kind = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(d_.get(), *panel(), DefaultRootWindow(d_.get()), 0, 0, &x, &y, &kind);
    return y;
  };
  EXPECT_TRUE(warteBis([&] { return ort() == 40; }, 3s)) << ort();
  // The ring's element is not under the bar any more.
  XWindowAttributes a;
  XGetWindowAttributes(d_.get(), *panel(), &a);
  EXPECT_LE(ort() + a.height, r[0].y);
  // After the 8 s of the ring the bar is back above the bottom.
  EXPECT_TRUE(warteBis([&] { return ringe().empty(); }, 10s));
  EXPECT_TRUE(warteBis([&] { return ort() + a.height == 1024 - 40; }, 3s)) << ort();
}

// Esc in the program and a second press of the combination both stop a run at once, even while
// the local model is still thinking: its connection closes, and the next goal runs right away.
TEST_F(Leiste, EscImProgrammUndKuerzelStoppenWaehrendDasModellDenkt) {
  for (bool mitEsc : {true, false}) {
    SCOPED_TRACE(mitEsc ? "Esc" : "Tastenkürzel");
    Kind zenity({"zenity", "--entry", "--title=Langsam"});
    ASSERT_TRUE(bereit(zenity.pid()));
    modell(json::parse(R"([{"warte": 30, "aktionen": [{"tippen": {"rolle": "Feld"}, "text": "zu spät"}]},
                             {"aktionen": [{"tippen": {"rolle": "Feld"}, "text": "gleich"}]},
                             {"aktionen": [{"klick": {"rolle": "Knopf", "name": "Ok"}}]},
                             {"aktionen": [{"fertig": "Fertig."}]}])"));
    if (!pelkon_) starte();
    ziel("schreib etwas");
    ASSERT_TRUE(warteBis([&] { return modellVerbunden() && tastatur() == zenity.pid(); }, 10s));
    if (mitEsc) {
      // Esc goes to zenity as always (it closes its dialog), and stops the run.
      druecke(XK_Escape);
      EXPECT_EQ(zenity.ausgabe(5s), "");
      EXPECT_EQ(zenity.status(), 1);
    } else {
      kuerzel();
    }
    EXPECT_TRUE(warteBis([&] { return !modellVerbunden(); }, 1s)) << "die Anfrage läuft weiter";
    // "Gestoppt." is short: the bar closes by itself a few seconds later.
    ASSERT_TRUE(warteBis([&] { return !leisteOffen(); }, 8s));
    if (!mitEsc) {
      // The stopped run typed nothing, and the next goal runs at once.
      ASSERT_TRUE(zenity.laeuft());
      ASSERT_TRUE(warteBis([&] { return x11::hatTastatur(d_.get(), zenity.pid()); }, 5s));
      ziel("schreib gleich");
      EXPECT_EQ(zenity.ausgabe(20s), "gleich\n") << zuletzt();
    }
    ASSERT_TRUE(warteBis([&] { return !leisteOffen(); }, 8s)) << zuletzt() << anfragen().size();
    server_.reset();
    std::filesystem::remove(ordner() + "/anfragen.jsonl");
  }
}

// Without the bar the same: Esc pressed in the program a `pelkon --ziel` run works on ends the run at once
// while the model is still thinking. Nothing reaches the program afterwards, and nothing the run started
// lives on (Claude's stand-in ignores SIGTERM and has started a process of its own).
TEST_F(Leiste, EscImProgrammStopptEinZielDerBefehlszeile) {
  const std::string heim = std::getenv("HOME");
  for (bool claude : {false, true}) {
    SCOPED_TRACE(claude ? "Claude" : "lokales Modell");
    Kind formular({PELKON_QUELLE "/tools/fixtures/formular.py"});
    ASSERT_TRUE(bereit(formular.pid()));
    const auto text = [&] { return hilfe::textIn(formular.pid(), "text"); };
    ASSERT_TRUE(warteBis([&] { return text() == "Erika Mustermann"; }));
    const json spaet = json::parse(R"({"aktionen": [{"tippen": {"rolle": "Feld"}, "text": "zu spät"}]})");
    std::string gefragt = ordner() + "/anfragen.jsonl";
    if (claude) {
      std::filesystem::create_directories(heim + "/.local/bin");
      std::filesystem::create_directories(heim + "/.local/share/kelvaron");
      std::filesystem::create_symlink(PELKON_QUELLE "/tools/claude_stellvertreter.py", heim + "/.local/bin/claude");
      std::ofstream(heim + "/.local/share/kelvaron/pelkon.json") << R"({"modell":"claude"})";
      std::ofstream(heim + "/claude_szenario.json") << json::array({json::array({"enkel", "stur"}), json::array({spaet})});
      gefragt = heim + "/claude_eingaben.jsonl";
    } else {
      json langsam = spaet;
      langsam["warte"] = 4;
      modell(json::array({langsam}));
    }
    Kind pelkon({PELKON_PROGRAMM, "--ziel", "schreib etwas"}, true);
    ASSERT_TRUE(warteBis([&] { return std::filesystem::exists(gefragt) && (claude || modellVerbunden()); }, 20s))
        << pelkon.bisher();
    ASSERT_TRUE(x11::hatTastatur(d_.get(), formular.pid()));
    druecke(XK_Escape);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(pelkon.ausgabe(5s).has_value()) << "Esc stoppt den Lauf nicht: " << pelkon.bisher();
    const auto dauer = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(dauer, 1000ms);
    EXPECT_EQ(pelkon.status(), 1);
    if (claude) {
      std::ifstream pids(heim + "/claude_pids");
      int32_t kind = 0, enkel = 0;
      pids >> kind;
      std::ifstream(heim + "/claude_enkel") >> enkel;
      ASSERT_GT(kind, 0);
      ASSERT_GT(enkel, 0);
      EXPECT_TRUE(warteBis([&] { return !laeuftNoch(kind) && !laeuftNoch(enkel); }, 1s)) << "was der Lauf startete, lebt weiter";
      std::filesystem::remove(heim + "/.local/share/kelvaron/pelkon.json");
    } else {
      EXPECT_FALSE(modellVerbunden()) << "die Anfrage läuft weiter";
    }
    // Past the moment the slow reply would have come: the field is as it was, and the model was asked once.
    std::this_thread::sleep_for(5s);
    EXPECT_EQ(text(), "Erika Mustermann");
    EXPECT_EQ(zeilen(gefragt), 1u);
    server_.reset();
  }
}

// A question on the terminal does not hold Esc up: pressed in the program while the question waits, it ends
// the run at once, and the action asked about is not done.
TEST_F(Leiste, EscWaehrendDerFrageAmTerminalStopptSofort) {
  Kind fenster({PELKON_QUELLE "/tools/fixtures/loeschknopf.py"});
  ASSERT_TRUE(bereit(fenster.pid()));
  modell(json::parse(R"([{"aktionen": [{"klick": {"rolle": "Knopf", "name": "Löschen"}}]}])"));
  auto r = hilfe::mitTerminal("lösch den Eintrag", {}, [&] {
    EXPECT_TRUE(x11::hatTastatur(d_.get(), fenster.pid()));
    druecke(XK_Escape);
    return false;
  });
  EXPECT_EQ(r.fragen, 1);
  EXPECT_LT(r.nachFrage, 1000ms) << r.ausgabe;
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(hilfe::letzteZeile(r.ausgabe), "Gestoppt.");
  // The unanswered question's line is ended: what comes next does not stand behind "[j/N] ".
  EXPECT_TRUE(r.terminal.ends_with("[j/N] \r\n")) << r.terminal;
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(fenster.bisher(), "") << "gelöscht, ohne dass jemand ja sagte";
  EXPECT_TRUE(fenster.laeuft());
}

// Screen readers see the bar (its field by its name) and hear how a run ended: each end shows a
// notification whose name is the final text, which is what they speak.
TEST_F(Leiste, BildschirmleserFindenDieLeisteUndHoerenDasErgebnis) {
  struct Gehoert {
    std::vector<std::pair<std::string, std::string>> meldungen;  // role, name
  } gehoert;
  AtspiEventListener* hoerer = atspi_event_listener_new(
      [](AtspiEvent* e, void* daten) {
        gchar* rolle = e->source ? atspi_accessible_get_role_name(e->source, nullptr) : nullptr;
        gchar* name = e->source ? atspi_accessible_get_name(e->source, nullptr) : nullptr;
        if (e->detail1 == 1)
          static_cast<Gehoert*>(daten)->meldungen.emplace_back(rolle ? rolle : "", name ? name : "");
        g_free(rolle);
        g_free(name);
        g_boxed_free(ATSPI_TYPE_EVENT, e);
      },
      &gehoert, nullptr);
  ASSERT_TRUE(atspi_event_listener_register(hoerer, "object:state-changed:showing", nullptr));
  auto gesagt = [&](const std::string& text) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return std::any_of(gehoert.meldungen.begin(), gehoert.meldungen.end(),
                       [&](const auto& m) { return m.first == "notification" && m.second == text; });
  };

  Kind zenity({"zenity", "--info", "--title=Notiz", "--text=Die Antwort steht hier: 42"});
  ASSERT_TRUE(bereit(zenity.pid()));
  modell(json::parse(R"([{"aktionen": [{"fertig": "Die Antwort ist 42."}]}])"));
  starte();
  kuerzel();
  ASSERT_TRUE(warteBis([&] { return leisteOffen() && tastatur() == pelkonPid(); }, 5s));
  AtspiAccessible* feld = nullptr;
  EXPECT_TRUE(warteBis(
      [&] {
        feld = hilfe::element(pelkonPid(), "text", "Was soll passieren?");
        return feld != nullptr;
      },
      5s))
      << "die Leiste ist für Bildschirmleser nicht da";
  if (feld) g_object_unref(feld);
  tippe("Was steht da");
  druecke(XK_Return);
  EXPECT_TRUE(warteBis([&] { return gesagt("Die Antwort ist 42."); }, 20s)) << zuletzt();
  atspi_event_listener_deregister(hoerer, "object:state-changed:showing", nullptr);
  g_object_unref(hoerer);
}

}  // namespace
}  // namespace pelkon
