// The controller: opening, placing, closing and escaping the bar, the permission poll, the key
// combination with its hold rule, the Esc watch, the ring and the reopen request.
#include "shell/steuerung.h"

#include "tisch.h"

namespace pelkon::testschale {
namespace {

TEST(Steuerung, DerStartBautDasPanelUndMeldetKuerzelUndWache) {
  Tisch t(false);
  t.s->gestartet(false);
  ASSERT_NE(t.fs.panel(), nullptr);
  EXPECT_EQ(t.panel().groesse, (Groesse{628, 150}));
  EXPECT_FALSE(t.offen());
  EXPECT_TRUE(t.kuerzel.gemeldet());
  EXPECT_TRUE(t.kuerzel.wacheLaeuft());
  EXPECT_TRUE(t.log.empty());
  EXPECT_TRUE(t.mitteilungen.empty());

  Tisch zeigen(false);
  zeigen.s->gestartet(true);
  EXPECT_TRUE(zeigen.offen());
  EXPECT_TRUE(zeigen.panel().key);
}

TEST(Steuerung, EinBelegtesKuerzelUndWaylandSagenEsEinmal) {
  Tisch belegt(false);
  belegt.kuerzel.belegt = true;
  belegt.s->gestartet(false);
  EXPECT_EQ(belegt.log, std::vector<std::string>{"Tastenkürzel belegt"});
  // Started by the session nobody reads standard error: the desktop's notification says it too.
  ASSERT_EQ(belegt.mitteilungen.size(), 1u);
  EXPECT_TRUE(belegt.mitteilungen[0].starts_with("Tastenkürzel belegt. ")) << belegt.mitteilungen[0];
  EXPECT_NE(belegt.mitteilungen[0].find("„pelkon --zeigen“"), std::string::npos);
  EXPECT_FALSE(belegt.s->kuerzelGemeldet());
  // The Esc watch does not depend on the combination.
  EXPECT_TRUE(belegt.kuerzel.wacheLaeuft());

  Tisch wayland(false);
  wayland.kuerzel.ohneGriff = true;
  wayland.s->gestartet(false);
  ASSERT_EQ(wayland.log.size(), 1u);
  EXPECT_NE(wayland.log[0].find("„pelkon --zeigen“"), std::string::npos) << wayland.log[0];
  EXPECT_EQ(wayland.mitteilungen, wayland.log);
  EXPECT_FALSE(wayland.kuerzel.gemeldet());

  // The accessibility switch off at start: said once, before anyone opens the bar.
  Tisch aus(false);
  aus.u.desktop.vertrauen(false);
  aus.s->gestartet(false);
  ASSERT_EQ(aus.mitteilungen.size(), 1u);
  EXPECT_NE(aus.mitteilungen[0].find("Bedienungshilfen"), std::string::npos) << aus.mitteilungen[0];
  EXPECT_TRUE(aus.log.empty());
}

TEST(Steuerung, DasStatussymbolOeffnetUndBeendet) {
  Tisch t;
  ASSERT_TRUE(t.fs.statusOeffnen && t.fs.statusBeenden);
  t.fs.statusOeffnen();
  EXPECT_TRUE(t.offen());
  EXPECT_FALSE(t.fs.beendet);
  // Ending during a run stops it (its model client with it) and closes the bar before the loop is left.
  t.modell.stoppLoest = false;
  t.starte();
  t.fs.statusBeenden();
  EXPECT_FALSE(t.s->laeuft());
  EXPECT_EQ(t.modell.schluesse(), 1);
  EXPECT_FALSE(t.offen());
  EXPECT_EQ(t.fs.beendet, 0);
}

// Text, message and phase are filled with leftovers first, so the checks prove that opening resets
// them and does not merely find them empty.
TEST(Steuerung, OeffnenNimmtDasVordersteProgramm) {
  Tisch t;
  t.s->z.text = "alt";
  t.s->z.meldung = "alt";
  t.s->z.phase = Phase::fertig;
  t.s->oeffne();
  ASSERT_TRUE(t.s->ziel());
  EXPECT_EQ(t.s->ziel()->pid, 4711);
  EXPECT_EQ(t.s->z.programm, "Notizen");
  EXPECT_EQ(t.s->z.text, "");
  EXPECT_EQ(t.s->z.meldung, "");
  EXPECT_EQ(t.s->z.phase, Phase::eingabe);
  EXPECT_FALSE(t.s->z.rechtFehlt());
  EXPECT_TRUE(t.offen());
  EXPECT_TRUE(t.panel().key);
  EXPECT_EQ(t.vorgewaermt, 1);
  // With Claude chosen nothing is warmed up.
  t.claude = true;
  t.s->oeffne();
  EXPECT_EQ(t.vorgewaermt, 1);
}

TEST(Steuerung, DieLeisteSelbstVorneBehaeltDasZiel) {
  Tisch t;
  t.s->oeffne();
  SimProgramm& selbst = t.u.desktop.programm("Pelkon", getpid());
  t.u.desktop.aktiviere(selbst.programm());
  t.s->zu();
  // The reopen request of a second start, while the bar itself is in front.
  auto sitzung = std::make_shared<SimEinzelstart::Sitzung>();
  SimEinzelstart laufend(sitzung), zweiter(sitzung);
  ASSERT_TRUE(laufend.werde([&] { t.fs.post([&] { t.s->wiederGeoeffnet(); }); }, [] {}));
  EXPECT_FALSE(zweiter.werde([] {}, [] {}));
  EXPECT_TRUE(zweiter.bitteOeffnen());
  t.fs.abarbeiten();
  EXPECT_TRUE(t.offen());
  ASSERT_TRUE(t.s->ziel());
  EXPECT_EQ(t.s->ziel()->pid, 4711);
  EXPECT_EQ(t.s->z.programm, "Notizen");
}

TEST(Steuerung, OhneVorderesProgrammGibtEsKeinZiel) {
  Tisch t;
  t.s->oeffne();
  // The earlier target is gone and no other program is in front. The second opening must clear
  // both target and name, not keep the old ones as it does when the bar itself is in front.
  t.u.desktop.programmMitPid(4711)->beende();
  t.s->oeffne();
  EXPECT_FALSE(t.s->ziel());
  EXPECT_EQ(t.s->z.programm, "");
}

// For a locked program the target still carries its pid, but the name shown in the bar stays
// empty.
TEST(Steuerung, EinGesperrtesProgrammBleibtZielOhneNamen) {
  Tisch t;
  SimProgramm& konto = t.u.desktop.programm("1Password", 5000);
  t.u.desktop.aktiviere(konto.programm());
  t.s->oeffne();
  ASSERT_TRUE(t.s->ziel());
  EXPECT_EQ(t.s->ziel()->pid, 5000);
  EXPECT_EQ(t.s->z.programm, "");
}

TEST(Steuerung, PlatzUntenMittig) {
  Tisch t;
  t.s->oeffne();
  // The bar's middle is at 406 + 628 / 2 = 720 and its bottom edge at 685 + 150 = 835. With height
  // 200 the top moves to 635, which keeps the bottom at 835.
  EXPECT_EQ(t.panel().ursprung, (Punkt{406, 685}));
  // A taller bar grows upwards from the same bottom edge.
  t.fs.groesseAendern({628, 200});
  EXPECT_EQ(t.panel().ursprung, (Punkt{406, 635}));
  // A second screen beside it does not matter; the first one's visible frame does.
  t.fs.setzeBildschirme({{{0, 0, 1280, 1024}, {0, 30, 1280, 994}}, {{1280, 0, 1920, 1080}, {1280, 0, 1920, 1080}}});
  // Centred in the first visible frame: (1280 - 628) / 2 = 326. That frame ends at 30 + 994 =
  // 1024, and the bar, still 200 high, ends at 784 + 200 = 984, which leaves a gap of 40.
  t.s->platz();
  EXPECT_EQ(t.panel().ursprung, (Punkt{326, 784}));
  // Without a screen the bar keeps its place.
  t.fs.setzeBildschirme({});
  t.s->platz();
  EXPECT_EQ(t.panel().ursprung, (Punkt{326, 784}));
}

// Closing treats the two activities differently: a recording is discarded and the phase returns to
// input, while a run keeps its phase and goes on. The run's end then updates the state without
// bringing the bar back.
TEST(Steuerung, ZuVerwirftEineAufnahmeUndLaesstEinenLaufWeiterlaufen) {
  Tisch t;
  t.s->oeffne();
  t.s->z.phase = Phase::hoert;
  t.s->zu();
  EXPECT_EQ(t.verworfen, 1);
  EXPECT_EQ(t.s->z.phase, Phase::eingabe);
  EXPECT_FALSE(t.offen());

  t.starte("drück ok");
  t.s->zu();
  EXPECT_TRUE(t.s->laeuft());
  EXPECT_EQ(t.s->z.phase, Phase::arbeitet);
  EXPECT_EQ(t.verworfen, 1);
  t.modell.gib(0, fertig("Fertig."));
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fertig; }));
  EXPECT_FALSE(t.offen());
}

// A later start of the program opens the bar while a question waits: the question stays, and answers.
TEST(Steuerung, WiederOeffnenBehaeltDieFrage) {
  Tisch t;
  t.starte();
  t.modell.gib(0, klickSenden);
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fragt; }));
  const std::string frage = t.s->z.meldung;
  t.s->zu();
  t.s->wiederGeoeffnet();
  EXPECT_TRUE(t.offen());
  EXPECT_EQ(t.s->z.phase, Phase::fragt);
  EXPECT_EQ(t.s->z.meldung, frage);
  t.s->antwort(true);
  EXPECT_EQ(t.s->z.meldung, "Macht weiter …");
  t.modell.gib(1, fertig("Gesendet."));
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fertig; }));
  EXPECT_EQ(t.s->z.meldung, "Gesendet.");
}

// What Esc does depends on the phase: in the input it closes the bar, during a question it answers
// no, and during any other part of a run it stops the run. After a no the run is still alive and
// ends by itself with its own message.
TEST(Steuerung, EscAntwortetStopptOderSchliesst) {
  Tisch t;
  t.s->oeffne();
  t.s->esc();
  EXPECT_FALSE(t.offen());

  t.starte();
  t.modell.gib(0, klickSenden);
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fragt; }));
  t.s->esc();
  EXPECT_EQ(t.s->z.meldung, "Abgelehnt");
  EXPECT_TRUE(t.s->laeuft());
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fertig; }));
  EXPECT_EQ(t.s->z.meldung, "Nicht gemacht, du hast abgelehnt.");

  t.starte("drück ok", 1);
  t.s->esc();
  EXPECT_FALSE(t.s->laeuft());
  EXPECT_EQ(t.s->z.meldung, "Gestoppt.");
  EXPECT_TRUE(t.offen());
}

TEST(Steuerung, DieRechteAbfrageEndetSobaldDasRechtDaIst) {
  Tisch t;
  // Asking does not grant the permission here, so only the poll can notice the later change.
  t.u.desktop.vertrauen(false).vertrauenNachBitte(false);
  t.s->oeffne();
  EXPECT_TRUE(t.s->z.rechtFehlt());
  t.s->rechtHolen();
  EXPECT_EQ(t.u.desktop.vertrauensBitten(), 1);
  t.fs.vergehen(2500ms);
  EXPECT_TRUE(t.s->z.rechtFehlt());
  t.u.desktop.vertrauen(true);
  // The permission arrives at 2500 ms but is noticed only by the check at 3000 ms. That check also
  // ends the poll, which is why no timer is left open.
  t.fs.vergehen(499ms);
  EXPECT_TRUE(t.s->z.rechtFehlt());
  t.fs.vergehen(1ms);
  EXPECT_FALSE(t.s->z.rechtFehlt());
  EXPECT_EQ(t.fs.offeneWecker(), 0u);
  // A second press starts a fresh poll in place of the first.
  t.u.desktop.vertrauen(false);
  t.s->rechtHolen();
  t.s->rechtHolen();
  EXPECT_EQ(t.fs.offeneWecker(), 1u);
}

// ---- the key combination ----

TEST(Kuerzel, TippenOeffnetOhneAufnahme) {
  // A hold counts from 300 ms on. Released at 299 ms, the press is a tap: it opens the bar, and
  // the pending hold timer must not start a recording afterwards.
  Tisch t;
  t.druck();
  EXPECT_TRUE(t.offen());
  t.fs.vergehen(299ms);
  t.los();
  t.fs.vergehen(1s);
  EXPECT_EQ(t.hoerZu, 0);
  EXPECT_EQ(t.hoerAuf, 0);
  EXPECT_EQ(t.s->z.phase, Phase::eingabe);
  EXPECT_TRUE(t.offen());
}

// The recording starts at 300 ms while the key is still down, not at the release. The release then
// ends it once and moves the phase on to transcribing.
TEST(Kuerzel, HaltenNimmtAufBisZumLoslassen) {
  Tisch t;
  t.druck();
  t.fs.vergehen(299ms);
  EXPECT_EQ(t.hoerZu, 0);
  t.fs.vergehen(1ms);
  EXPECT_EQ(t.hoerZu, 1);
  t.fs.vergehen(3s);
  t.los();
  EXPECT_EQ(t.hoerAuf, 1);
  EXPECT_EQ(t.s->z.phase, Phase::schreibtAb);
  // A press while transcribing closes the bar.
  t.druck();
  EXPECT_FALSE(t.offen());
}

// The first press would be due as a hold at 300 ms, the second, made at 200 ms, at 500 ms. The
// second press closes the bar, so neither may start a recording during the following second.
TEST(Kuerzel, DruckLosDruckInnerhalbDerHaltezeitSchliesst) {
  Tisch t;
  t.druck();
  t.fs.vergehen(100ms);
  t.los();
  t.fs.vergehen(100ms);
  t.druck();
  EXPECT_FALSE(t.offen());
  t.fs.vergehen(1s);
  EXPECT_EQ(t.hoerZu, 0);
  // Released after the hold time had passed: the closed bar records nothing either.
  t.los();
  EXPECT_EQ(t.hoerAuf, 0);
}

// The state at the press is not enough: when the 300 ms are up, the bar must still be open and
// still in the input phase. Each pass breaks one of these two conditions at 100 ms.
TEST(Kuerzel, HaltenNimmtNurBeiOffenerLeisteInDerEingabeAuf) {
  for (const bool schliessen : {true, false}) {
    Tisch t;
    t.druck();
    t.fs.vergehen(100ms);
    if (schliessen)
      t.s->zu();
    else
      t.s->z.phase = Phase::schreibtAb;
    t.fs.vergehen(300ms);
    EXPECT_EQ(t.hoerZu, 0);
  }
}

// The press itself ends the recording. The release that follows belongs to the same press and must
// not end it a second time, so the count stays at 1.
TEST(Kuerzel, EinDruckBeendetDieAufnahme) {
  Tisch t;
  t.s->oeffne();
  t.s->z.phase = Phase::hoert;  // started with the microphone button
  t.druck();
  EXPECT_EQ(t.hoerAuf, 1);
  EXPECT_TRUE(t.offen());
  t.los();
  EXPECT_EQ(t.hoerAuf, 1);
}

// A press on a hidden bar normally opens it; with a run going it only stops the run. The bar stays
// closed, and holding on does not lead to a recording.
TEST(Kuerzel, EinDruckWaehrendDesLaufsStopptIhnAuchVersteckt) {
  Tisch t;
  t.starte();
  t.s->zu();
  t.druck();
  EXPECT_FALSE(t.s->laeuft());
  EXPECT_EQ(t.s->z.meldung, "Gestoppt.");
  EXPECT_FALSE(t.offen());
  t.los();
  t.fs.vergehen(1s);
  EXPECT_EQ(t.hoerZu, 0);
}

// Esc seen by the watch was typed into another program, so unlike esc() on the bar it must not
// close an idle bar.
TEST(Kuerzel, EscAusEinemAnderenProgrammStopptNurEinenLauf) {
  Tisch t;
  t.s->oeffne();
  t.kuerzel.esc();
  t.fs.abarbeiten();
  EXPECT_TRUE(t.offen());
  EXPECT_EQ(t.s->z.phase, Phase::eingabe);

  t.starte();
  t.kuerzel.esc();
  EXPECT_TRUE(t.s->laeuft());  // the watch's call waits for the main thread
  t.fs.abarbeiten();
  EXPECT_FALSE(t.s->laeuft());
  EXPECT_EQ(t.s->z.meldung, "Gestoppt.");
}

// ---- the ring ----

TEST(Ring, RahmenUndRadius) {
  struct Fall {
    Rechteck element;
    std::optional<Rechteck> rahmen;
    double radius;
  };
  // The frame is the element grown by 6 on each side: 100, 200, 50, 20 becomes 94, 194, 62, 32.
  // The corner radius is 14 but at most half the frame's height, so a frame 22 high gets 11. An
  // element 2200 wide gets no ring, one of 2199 still does.
  const Fall faelle[] = {
      {{100, 200, 50, 20}, Rechteck{94, 194, 62, 32}, 14},
      {{100, 200, 50, 10}, Rechteck{94, 194, 62, 22}, 11},
      {{0, 0, 2199, 40}, Rechteck{-6, -6, 2211, 52}, 14},
      {{0, 0, 2200, 40}, std::nullopt, 0},
      // A secondary screen's element keeps its coordinates: they are the desktop's.
      {{1500, 300, 40, 40}, Rechteck{1494, 294, 52, 52}, 14},
  };
  for (const auto& f : faelle) {
    Tisch t;
    // This earlier ring shows that each new call replaces the last one, even when the new element
    // is too wide for a ring.
    t.s->ringAn({1, 1, 10, 10}, true);
    t.s->ringAn(f.element, false);
    const auto da = t.fs.sichtbareRinge();
    if (!f.rahmen) {
      // No ring, and the earlier one is gone too.
      EXPECT_TRUE(da.empty());
      continue;
    }
    ASSERT_EQ(da.size(), 1u);
    EXPECT_EQ(da[0].rahmen, *f.rahmen);
    EXPECT_EQ(da[0].eckenRadius, f.radius);
    EXPECT_EQ(da[0].linie, 3);
  }
}

// A passing ring lives 900 ms, a staying one 8000 ms; each is still there 1 ms before its time and
// gone exactly on it.
TEST(Ring, LebensdauerUndErsatz) {
  for (const bool bleibt : {false, true}) {
    Tisch t;
    const auto dauer = bleibt ? 8000ms : 900ms;
    t.s->ringAn({10, 10, 20, 20}, bleibt);
    t.fs.vergehen(dauer - 1ms);
    EXPECT_EQ(t.fs.sichtbareRinge().size(), 1u);
    t.fs.vergehen(1ms);
    EXPECT_TRUE(t.fs.sichtbareRinge().empty());
  }
  Tisch t;
  t.s->ringAn({10, 10, 20, 20}, false);
  t.fs.vergehen(500ms);
  t.s->ringAn({50, 50, 20, 20}, false);
  ASSERT_EQ(t.fs.sichtbareRinge().size(), 1u);
  // 50 - 6 = 44, so the ring left over is the second one.
  EXPECT_EQ(t.fs.sichtbareRinge()[0].rahmen.x, 44);
  // The first ring's removal was cancelled: the second lives its full time from its own start.
  t.fs.vergehen(899ms);
  EXPECT_EQ(t.fs.sichtbareRinge().size(), 1u);
  t.fs.vergehen(1ms);
  EXPECT_TRUE(t.fs.sichtbareRinge().empty());
  EXPECT_EQ(t.fs.offeneWecker(), 0u);
}

// Each way of removing the ring starts from a visible one. Without a screen, a new request must
// also take the old ring away, not just fail to draw another.
TEST(Ring, ZuRingAusUndKeinBildschirmNehmenIhnWeg) {
  Tisch t;
  t.s->oeffne();
  t.s->ringAn({10, 10, 20, 20}, true);
  t.s->zu();
  EXPECT_TRUE(t.fs.sichtbareRinge().empty());
  t.s->ringAn({10, 10, 20, 20}, true);
  t.s->ringAus();
  EXPECT_TRUE(t.fs.sichtbareRinge().empty());
  EXPECT_EQ(t.fs.offeneWecker(), 0u);
  t.s->ringAn({10, 10, 20, 20}, true);
  t.fs.setzeBildschirme({});
  t.s->ringAn({10, 10, 20, 20}, true);
  EXPECT_TRUE(t.fs.sichtbareRinge().empty());
}

TEST(Ring, EinZeigenMitTextBleibtAchtSekunden) {
  Tisch t;
  t.starte("wo ist ok");
  // Long enough that the bar stays open (closing it would take the ring along).
  const std::string erklaerung = "Der Knopf OK steht oben links im Fenster Einkauf.";
  // The explanation is pasted into the JSON unescaped, so it must not contain quotes or
  // backslashes.
  t.modell.gib(0, antwort(R"({"typ":"zeigen","id":1,"text":")" + erklaerung + R"("})"));
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fertig; }));
  EXPECT_EQ(t.s->z.meldung, erklaerung);
  ASSERT_EQ(t.fs.sichtbareRinge().size(), 1u);
  // With the margin of 6 taken off, the element shown is 80 by 30 at 10, 10.
  EXPECT_EQ(t.fs.sichtbareRinge()[0].rahmen, (Rechteck{4, 4, 92, 42}));
  // The run's end does not remove this ring. A message of up to 44 characters would close the bar
  // after 4 s and cut the 8 s short; this one has 49.
  t.fs.vergehen(7999ms);
  EXPECT_EQ(t.fs.sichtbareRinge().size(), 1u);
  t.fs.vergehen(1ms);
  EXPECT_TRUE(t.fs.sichtbareRinge().empty());
}

// A short explanation closes the bar after 4 s; its ring keeps its own 8 s.
TEST(Ring, EinKurzerTextSchliesstDieLeisteNichtDenRing) {
  Tisch t;
  t.starte("wo ist ok");
  t.modell.gib(0, antwort(R"({"typ":"zeigen","id":1,"text":"Hier ist OK."})"));
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fertig; }));
  t.fs.vergehen(4000ms);
  EXPECT_FALSE(t.offen());
  EXPECT_EQ(t.fs.sichtbareRinge().size(), 1u);
  t.fs.vergehen(4000ms);
  EXPECT_TRUE(t.fs.sichtbareRinge().empty());
}

// An element the bar covers is shown with the bar moved to the top, for as long as its ring lasts.
TEST(Ring, EinElementUnterDerLeisteSchiebtSieNachOben) {
  Tisch t;
  // A low screen: the bar stands over the lower part of the notes window.
  t.fs.setzeBildschirme({{{0, 0, 1440, 700}, {0, 0, 1440, 675}}});
  t.u.fenster->knopf("Unten", {420, 540, 80, 30});
  t.starte("wo ist unten");
  const std::string liste = t.modell.letzte();
  const auto stelle = liste.find("„Unten“");
  ASSERT_NE(stelle, std::string::npos) << liste;
  const auto anfang = liste.rfind('\n', stelle) + 1;
  const std::string nummer = liste.substr(anfang, liste.find(' ', anfang) - anfang);
  ASSERT_EQ(t.panel().ursprung, (Punkt{406, 485}));
  t.modell.gib(0, antwort(R"({"typ":"zeigen","id":)" + nummer + R"(,"text":"Der Knopf Unten steht unten mitten im Fenster."})"));
  ASSERT_TRUE(t.warteBis([&] { return t.s->z.phase == Phase::fertig; }));
  ASSERT_EQ(t.fs.sichtbareRinge().size(), 1u);
  EXPECT_EQ(t.fs.sichtbareRinge()[0].rahmen, (Rechteck{414, 534, 92, 42}));
  EXPECT_EQ(t.panel().ursprung, (Punkt{406, 40}));
  // A taller bar stays at the top meanwhile.
  t.fs.groesseAendern({628, 200});
  EXPECT_EQ(t.panel().ursprung, (Punkt{406, 40}));
  t.fs.vergehen(8000ms);
  EXPECT_TRUE(t.fs.sichtbareRinge().empty());
  EXPECT_EQ(t.panel().ursprung, (Punkt{406, 435}));
}

}  // namespace
}  // namespace pelkon::testschale
