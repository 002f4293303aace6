// Run control behind the bar: a run's messages, question, stop and end reach the bar state only while
// the run is the current one, on the main thread.
#include "shell/laufsteuerung.h"

#include "tisch.h"

namespace pelkon::testschale {
namespace {

TEST(Laufsteuerung, EinLeeresZielStartetNichtsUndEinLaufenderLaufKeinenZweiten) {
  Tisch t;
  t.s->oeffne();
  for (const std::string leer : {"", "   ", " \n\t\u00a0"}) {
    t.s->z.text = leer;
    t.s->start();
    EXPECT_FALSE(t.s->laeuft());
    EXPECT_EQ(t.s->z.phase, Phase::eingabe);
  }
  t.starte("  drück ok \n");
  EXPECT_EQ(t.s->z.phase, Phase::arbeitet);
  EXPECT_EQ(t.s->z.meldung, "Schaut hin …");
  // The goal stays in the field; the keyboard went back to the target program.
  EXPECT_EQ(t.s->z.text, "  drück ok \n");
  EXPECT_FALSE(t.panel().key);
  EXPECT_TRUE(t.warteBis([&] { return !t.u.desktop.aktivierungen().empty(); }));
  EXPECT_EQ(t.u.desktop.aktivierungen().back(), 4711);
  t.s->z.text = "noch eins";
  t.s->start();
  t.modell.gib(0, fertig("Erledigt."));
  ASSERT_TRUE(t.warteBis([&] { return !t.s->laeuft(); }));
  EXPECT_EQ(t.modell.anfragen(), 1);
  EXPECT_EQ(t.s->z.phase, Phase::fertig);
  EXPECT_EQ(t.s->z.meldung, "Erledigt.");
}

TEST(Laufsteuerung, OhneBedienungshilfenZeigtDieLeisteDieRechtezeile) {
  Tisch t;
  t.s->oeffne();
  t.u.desktop.vertrauen(false);
  t.s->z.text = "drück ok";
  t.s->start();
  EXPECT_TRUE(t.s->z.rechtFehlt());
  EXPECT_FALSE(t.s->laeuft());
  EXPECT_EQ(t.s->z.phase, Phase::eingabe);
  EXPECT_EQ(t.modell.anfragen(), 0);
}

TEST(Laufsteuerung, FortschrittEndeUndAnsage) {
  Tisch t;
  t.starte("drück ok");
  t.modell.gib(0, klickOk);
  ASSERT_TRUE(t.modell.warteAufAnfrage(2));
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.meldung == "Überlegt …"; }));
  t.modell.gib(1, fertig("Gedrückt."));
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fertig; }));
  EXPECT_EQ(t.s->z.meldung, "Gedrückt.");
  EXPECT_EQ(t.u.ok->gedrueckt(), 1);
  EXPECT_EQ(t.fs.ansagen(), (std::vector<std::pair<std::string, int>>{{"Gedrückt.", 90}}));
  // The ring flashed before the click is a passing one.
  ASSERT_FALSE(t.fs.ringe().empty());
  t.fs.vergehen(900ms);
  EXPECT_TRUE(t.fs.sichtbareRinge().empty());
}

// The bar keeps what the runs did: the current run's goal and steps as the model read them, the run before,
// and the session's goals (a repeated one counts once, as the newest).
TEST(Laufsteuerung, DieLeisteBehaeltSchritteUndZiele) {
  Tisch t;
  t.starte("drück ok");
  EXPECT_EQ(t.s->z.schritte(), std::vector<std::string>{"drück ok"});
  t.modell.gib(0, klickOk);
  ASSERT_TRUE(t.modell.warteAufAnfrage(2));
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.schritte().size() == 2; }));
  const std::string schritt = t.s->z.schritte()[1];
  EXPECT_TRUE(schritt.starts_with("1. ")) << schritt;
  // The same line the model reads next.
  EXPECT_NE(t.modell.letzte().find(schritt), std::string::npos) << t.modell.letzte();
  t.modell.gib(1, fertig("Gedrückt."));
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fertig; }));

  t.starte("schick es ab", 2);
  EXPECT_EQ(t.s->z.schritte(), std::vector<std::string>{"schick es ab"});
  EXPECT_EQ(t.s->z.vorige(), (std::vector<std::string>{"drück ok", schritt}));
  t.modell.gib(2, fertig("Nein."));
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fertig; }));
  t.starte("drück ok", 3);
  EXPECT_EQ(t.s->z.ziele(), (std::vector<std::string>{"schick es ab", "drück ok"}));
  // A stopped run's later lines are not added.
  t.s->stopp();
  t.fs.abarbeiten();
  EXPECT_EQ(t.s->z.schritte(), std::vector<std::string>{"drück ok"});
}

TEST(Laufsteuerung, EineFrageBeiGeschlossenerLeisteHoltSieZurueck) {
  for (const bool ja : {true, false}) {
    SCOPED_TRACE(ja ? "ja" : "nein");
    Tisch t;
    t.starte();
    t.s->zu();
    ASSERT_FALSE(t.offen());
    const int keyVorher = t.panel().keyGemacht;
    t.modell.gib(0, klickSenden);
    ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fragt; }));
    EXPECT_EQ(t.s->z.meldung, "„Senden“ in Notizen auslösen?");
    EXPECT_TRUE(t.offen());
    EXPECT_TRUE(t.panel().key);
    EXPECT_EQ(t.panel().keyGemacht, keyVorher + 1);

    const size_t aktiviert = t.u.desktop.aktivierungen().size();
    t.s->antwort(ja);
    EXPECT_EQ(t.s->z.phase, Phase::arbeitet);
    EXPECT_EQ(t.s->z.meldung, ja ? "Macht weiter …" : "Abgelehnt");
    // The program gets the keyboard back.
    EXPECT_TRUE(t.warteBis([&] { return t.u.desktop.aktivierungen().size() == aktiviert + 1; }));
    EXPECT_FALSE(t.panel().key);
    if (ja) {
      ASSERT_TRUE(t.modell.warteAufAnfrage(2));
      t.modell.gib(1, fertig("Gesendet."));
    }
    ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fertig; }));
    EXPECT_EQ(t.s->z.meldung, ja ? "Gesendet." : "Nicht gemacht, du hast abgelehnt.");
    EXPECT_EQ(t.u.senden->gedrueckt(), ja ? 1 : 0);
    // A second answer has nothing to answer.
    t.s->antwort(true);
    EXPECT_EQ(t.s->z.phase, Phase::fertig);
  }
}

// A window manager slow to activate the program: a stand-in that holds every activation until the test lets
// it go (or 2 s have passed, as the real one gives up).
struct LangsamesAktivieren {
  std::mutex m;
  std::condition_variable cv;
  bool frei = false;
  int begonnen = 0, beendet = 0;

  explicit LangsamesAktivieren(SimDesktop& d) {
    d.beimAktivieren([this] {
      std::unique_lock l(m);
      ++begonnen;
      cv.notify_all();
      cv.wait_for(l, 2s, [&] { return frei; });
      ++beendet;
    });
  }
  int laufend() {
    std::lock_guard l(m);
    return begonnen - beendet;
  }
  // Until one activation is held (nothing is posted to the bar meanwhile, so this polls).
  bool haelt(SimFenstersystem& fs) {
    for (int i = 0; i < 500; ++i) {
      fs.abarbeiten();
      if (laufend() == 1) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }
  void lass() {
    std::lock_guard l(m);
    frei = true;
    cv.notify_all();
  }
};

// Activating the program waits for the window manager; the bar's thread does not wait with it (a stop, Esc,
// a redraw must not hang for seconds), yet after an answer the run goes on only once the program has the
// keyboard again, and a question that came meanwhile keeps the keyboard in the bar.
TEST(Laufsteuerung, DasAktivierenHaeltDieLeisteNichtAuf) {
  Tisch t;
  LangsamesAktivieren wm(t.u.desktop);
  t.starte();
  EXPECT_TRUE(wm.haelt(t.fs)) << "start() wartete auf das Aktivieren";
  EXPECT_EQ(t.s->z.phase, Phase::arbeitet);
  // The question arrives while the program is still being activated; once that is through, the bar has the
  // keyboard again.
  t.modell.gib(0, klickSenden);
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fragt; }));
  const int keyVorher = t.panel().keyGemacht;
  wm.lass();
  EXPECT_TRUE(t.warteBis([&] { return t.panel().keyGemacht == keyVorher + 1; }));
  EXPECT_TRUE(t.panel().key);

  std::unique_lock l(wm.m);
  wm.frei = false;
  l.unlock();
  t.s->antwort(true);
  EXPECT_EQ(t.s->z.phase, Phase::arbeitet);
  EXPECT_TRUE(wm.haelt(t.fs)) << "antwort() wartete auf das Aktivieren";
  // Until the program has the keyboard, the run waits; Ctrl+Return pressed twice answers once.
  t.s->antwort(true);
  t.fs.abarbeiten();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(t.u.senden->gedrueckt(), 0);
  wm.lass();
  ASSERT_TRUE(t.modell.warteAufAnfrage(2));
  EXPECT_EQ(t.u.senden->gedrueckt(), 1);
  t.modell.gib(1, fertig("Gesendet."));
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fertig; }));
  EXPECT_EQ(t.s->z.meldung, "Gesendet.");
}

TEST(Laufsteuerung, EinStoppWaehrendDerFrageAntwortetNein) {
  Tisch t;
  t.starte();
  t.modell.gib(0, klickSenden);
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fragt; }));
  t.fs.vergehen(100ms);
  t.s->stopp();
  EXPECT_FALSE(t.s->laeuft());
  EXPECT_EQ(t.s->z.phase, Phase::fertig);
  EXPECT_EQ(t.s->z.meldung, "Gestoppt.");
  // The released run ends (its client with it) and its own final text is not shown.
  ASSERT_TRUE(t.warteBis([&] { return t.modell.schluesse() >= 2; }));
  t.fs.abarbeiten();
  EXPECT_EQ(t.s->z.meldung, "Gestoppt.");
  EXPECT_EQ(t.u.senden->gedrueckt(), 0);
  EXPECT_TRUE(t.fs.ansagen().empty());
  // Esc and the answer buttons have nothing left to answer.
  t.s->antwort(true);
  EXPECT_EQ(t.s->z.meldung, "Gestoppt.");
}

// The stop lands while the run's question is on its way to the bar: the question is not shown, and
// nothing is left working.
TEST(Laufsteuerung, EinStoppKurzVorDerFrageLaesstSieNichtMehrErscheinen) {
  Tisch t;
  t.starte();
  t.modell.gib(0, klickSenden);
  // Until the worker waits: what it posted (the question last) stays unread meanwhile.
  size_t gepostet = 0;
  for (int ruhig = 0, i = 0; ruhig < 10 && i < 1000; ++i) {
    std::this_thread::sleep_for(10ms);
    const size_t jetzt = t.fs.wartend();
    ruhig = jetzt > 0 && jetzt == gepostet ? ruhig + 1 : 0;
    gepostet = jetzt;
  }
  ASSERT_GT(gepostet, 0u);
  ASSERT_EQ(t.s->z.phase, Phase::arbeitet);
  t.s->stopp();
  t.fs.abarbeiten();
  EXPECT_EQ(t.s->z.phase, Phase::fertig);
  EXPECT_EQ(t.s->z.meldung, "Gestoppt.");
  for (const bool mitEsc : {false, true}) {
    mitEsc ? t.s->esc() : t.s->antwort(false);
    t.fs.abarbeiten();
    EXPECT_FALSE(t.s->laeuft());
    EXPECT_EQ(t.s->z.phase, Phase::fertig);
    EXPECT_EQ(t.s->z.meldung, "Gestoppt.");
  }
  EXPECT_EQ(t.u.senden->gedrueckt(), 0);
}

// After an answer the keyboard goes to the program the run works in now, not the one the bar was opened over.
TEST(Laufsteuerung, NachDerAntwortBekommtDasProgrammDesLaufsDieTastatur) {
  Tisch t;
  t.starte("schließ den browser wieder");
  t.modell.gib(0, antwort(R"({"typ":"oeffnen","text":"Netzbrowser"})"));
  ASSERT_TRUE(t.modell.warteAufAnfrage(2));
  const auto browser = t.u.desktop.vorne();
  ASSERT_TRUE(browser);
  ASSERT_NE(browser->pid, 4711);
  t.modell.gib(1, antwort(R"({"typ":"taste","text":"ctrl+q"})"));
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fragt; }));
  const size_t vorher = t.u.desktop.aktivierungen().size();
  t.s->antwort(true);
  ASSERT_TRUE(t.warteBis([&] { return t.u.desktop.aktivierungen().size() == vorher + 1; }));
  EXPECT_EQ(t.u.desktop.aktivierungen().back(), browser->pid);
}

TEST(Laufsteuerung, DasEndeEinesAltenLaufsErreichtDenNeuenNicht) {
  Tisch t;
  // The old run hangs in its request even after the stop, and comes back only when the new one runs.
  t.modell.stoppLoest = false;
  t.starte("drück ok");
  t.s->stopp();
  t.s->oeffne();
  t.starte("drück ok", 1);
  EXPECT_EQ(t.s->z.meldung, "Schaut hin …");
  t.modell.gib(0, fertig("Vom alten Lauf."));
  ASSERT_TRUE(t.warteBis([&] { return t.modell.schluesse() >= 2; }));
  t.fs.abarbeiten();
  EXPECT_TRUE(t.s->laeuft());
  EXPECT_EQ(t.s->z.phase, Phase::arbeitet);
  EXPECT_EQ(t.s->z.meldung, "Schaut hin …");
  EXPECT_TRUE(t.fs.ansagen().empty());
  // The new run still ends as it should.
  t.modell.gib(1, fertig("Vom neuen Lauf."));
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fertig; }));
  EXPECT_EQ(t.s->z.meldung, "Vom neuen Lauf.");
}

TEST(Laufsteuerung, StoppEntferntDenRingUndSchliesstSpaeter) {
  Tisch t;
  t.starte();
  t.s->ringAn({100, 100, 50, 20}, true);
  t.s->stopp();
  EXPECT_TRUE(t.fs.sichtbareRinge().empty());
  t.fs.vergehen(3999ms);
  EXPECT_TRUE(t.offen());
  t.fs.vergehen(1ms);
  EXPECT_FALSE(t.offen());
}

TEST(Laufsteuerung, DieLeisteSchliesstNachKurzenMeldungen) {
  struct Fall {
    const char* was;
    std::string text;
    std::optional<Punkt> zeiger;
    bool aendern;  // the message changes before the time is up
    bool zu;
  };
  const std::string vier44(44, 'x');
  // 44 user-perceived characters, each two bytes or more.
  std::string umlaute;
  for (int i = 0; i < 44; ++i) umlaute += "ä";
  const Fall faelle[] = {
      {"kurz", "Fertig.", Punkt{5, 5}, false, true},
      {"genau 44 Zeichen", vier44, Punkt{5, 5}, false, true},
      {"44 Umlaute", umlaute, Punkt{5, 5}, false, true},
      {"45 Zeichen bleiben", vier44 + "x", Punkt{5, 5}, false, false},
      {"Zeiger über der Leiste", "Fertig.", Punkt{720, 800}, false, false},
      {"Zeiger unlesbar", "Fertig.", std::nullopt, false, true},
      {"Meldung geändert", "Fertig.", Punkt{5, 5}, true, false},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    Tisch t;
    t.s->oeffne();
    t.s->z.phase = Phase::fertig;
    t.s->z.meldung = f.text;
    t.fs.setzeZeiger(f.zeiger);
    t.s->vergeht(f.text);
    t.fs.vergehen(3999ms);
    EXPECT_TRUE(t.offen());
    if (f.aendern) t.s->z.meldung = "Etwas anderes.";
    t.fs.vergehen(1ms);
    EXPECT_EQ(t.offen(), !f.zu);
  }
}

TEST(Laufsteuerung, EinNeuesOeffnenVerwirftDasSchliessen) {
  Tisch t;
  t.s->oeffne();
  t.s->z.phase = Phase::fertig;
  t.s->z.meldung = "Fertig.";
  t.s->vergeht("Fertig.");
  t.fs.vergehen(2s);
  t.s->oeffne();
  t.s->z.phase = Phase::fertig;
  t.s->z.meldung = "Fertig.";
  t.fs.vergehen(2s);
  // The check of the earlier opening is gone, so the bar stays.
  EXPECT_TRUE(t.offen());
}

}  // namespace
}  // namespace pelkon::testschale
