// Voice input behind the bar on the simulated desktop: access, the recording and its level on virtual
// time, the 0.4-second and 60-second rules, and every transcription outcome through a stand-in
// whisper-cli, up to the run the transcript starts.
#include "shell/stimme.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "input/katalog.h"
#include "platform/sim/fenster.h"
#include "platform/sim/kuerzel.h"
#include "platform/sim/sim.h"
#include "shell/steuerung.h"
#include "tempordner.h"
#include "voice/abschrift.h"

namespace pelkon {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Phase = Zustand::Phase;

// whisper() links this script into place as whisper-cli, so the tests depend on PELKON_QUELLE
// naming the source tree that holds tools/.
const std::string stellvertreter = std::string(PELKON_QUELLE) + "/tools/whisper_stellvertreter.py";

// A controller on the simulated desktop with its voice input in a private directory: the recording
// file, a home with the speech model and one place for whisper-cli.
struct Buehne {
  // Members are built in this order and destroyed in reverse: the directory outlasts everything
  // that uses its paths, and sim comes before fs and katalog, which are built from its parts.
  Tempordner t;
  SimPlattform sim;
  SimFenstersystem fs{sim.uhr};
  SimKuerzel kuerzel;
  Katalog katalog{sim.katalog};
  std::mutex schloss;
  std::condition_variable frei;
  bool antworten = false;          // the model holds its answer until the test lets it go
  std::vector<std::string> ziele;  // the goals the model was asked about
  std::unique_ptr<Steuerung> s;
  SimMikrofon& mikrofon = sim.mikrofon;

  Buehne() {
    Steuerung::Haken h;
    h.mitClaude = [] { return false; };
    h.vorwaermen = [] {};
    // The goal is recorded before the wait, so a test can read it while the run is still held. The
    // predicate also covers an answer released before the wait began. Both antworten and ziele are
    // guarded by schloss.
    h.anschluss.skript = [this](bool, const std::string& prompt) {
      std::unique_lock l(schloss);
      ziele.push_back(prompt);
      frei.wait(l, [&] { return antworten; });
      return std::string(R"({"aktionen":[{"typ":"fertig","text":"Erledigt."}]})");
    };
    s = std::make_unique<Steuerung>(sim.plattform, katalog, fs, &kuerzel, h);
    s->gestartet(true);
    // The paths live in the controller's voice input, so they can be redirected only once the
    // controller exists, and must be before the first recording.
    auto& o = stimme().orte;
    o.ton = t.pfad() + "/pelkon-1.wav";
    o.heim = t.pfad() + "/heim";
    o.whisper = {t.pfad() + "/bin/whisper-cli"};
  }
  // A script call blocked in frei.wait uses this object's mutex and condition variable, so it is
  // released before anything is torn down. A test may already have reset s; resetting an empty
  // pointer does nothing, but stimme() or z() must not be called here.
  ~Buehne() {
    lassAntworten();
    s.reset();
  }
  void lassAntworten() {
    std::lock_guard l(schloss);
    antworten = true;
    frei.notify_all();
  }

  Stimme& stimme() { return *s->stimme(); }
  Zustand& z() { return s->z; }
  // The reference points into the controller and dies with it; a test that resets s needs its own
  // copy.
  const std::string& ton() { return stimme().orte.ton; }
  std::string modell() { return stimme::sprachmodell(stimme().orte.heim); }

  // whisper-cli in place, answering `transkript`.
  void whisper(const std::string& transkript) {
    // Before `::` only namespaces, types and templates are looked up, so fs:: means
    // std::filesystem here even though the member fs has the same name.
    fs::create_directories(fs::path(stimme().orte.whisper[0]).parent_path());
    if (!fs::exists(stimme().orte.whisper[0])) fs::create_symlink(stellvertreter, stimme().orte.whisper[0]);
    fs::create_directories(fs::path(modell()).parent_path());
    std::ofstream(modell(), std::ios::binary) << transkript;
  }
  // Counts the lines of the call log beside the model file. Without a log the stream fails at once
  // and the result is 0, which is how tests show that whisper-cli never ran.
  int aufrufe() {
    std::ifstream f(modell() + ".aufrufe");
    int n = 0;
    for (std::string zeile; std::getline(f, zeile);) ++n;
    return n;
  }

  // Starts a recording as the microphone button does, and lets `dauer` of it pass.
  void nimmAuf(VirtuelleUhr::Dauer dauer = 1s) {
    s->mikro();
    fs.abarbeiten();
    // A failed ASSERT leaves only this helper, and the test body carries on after it.
    ASSERT_EQ(z().phase(), Phase::hoert);
    fs.vergehen(dauer);
  }
  // Waits until the transcription has come back.
  void warteAufAbschrift() {
    // True at once when the phase is already something else, so the phase reached must be checked
    // separately by the caller.
    ASSERT_TRUE(fs.warteBis([&] { return z().phase() != Phase::schreibtAb; }, 10s));
  }
};

TEST(Stimme, AufnahmeBeginntMitLeeremFeldUndMisst) {
  Buehne b;
  b.z().text = "alt";
  b.z().meldung = "alte Meldung";
  // No time passes, so the expectations see the state right after the start, before the first
  // meter tick.
  b.nimmAuf(0s);
  EXPECT_EQ(b.z().text(), "");
  EXPECT_EQ(b.z().meldung(), "");
  auto r = b.mikrofon.letzter();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->pfad(), b.ton());
  EXPECT_EQ(r->format().abtastrate, 16000);
  EXPECT_EQ(r->format().kanaele, 1);
  EXPECT_EQ(r->format().bitsProProbe, 16);
  EXPECT_EQ(r->hoechstens(), 60.0);
  EXPECT_TRUE(r->misst());
  EXPECT_TRUE(fs::exists(b.ton()));
}

TEST(Stimme, PegelFolgtDerLeistungAlle80Millisekunden) {
  Buehne b;
  // Quiet for the first second, then speech at -30 dB, then loud.
  b.mikrofon.leistung = [](double t) { return t < 1.0 ? -70.0 : t < 2.0 ? -30.0 : -2.0; };
  // A value the meter would not produce from this silence, so an unchanged 0.7 shows that nothing
  // was written before the first tick.
  b.z().pegel = 0.7;
  b.nimmAuf(0s);
  int schreiben = 0;
  // Counts signals from any field, and lasts only as long as the handle abo is kept.
  auto abo = b.z().abonniere([&] { ++schreiben; });
  // One reading per tick, the first one 0.08 s in.
  b.fs.vergehen(79ms);
  EXPECT_EQ(schreiben, 0);
  EXPECT_EQ(b.z().pegel(), 0.7);
  b.fs.vergehen(1ms);
  EXPECT_EQ(schreiben, 1);
  EXPECT_EQ(b.z().pegel(), 0.0);
  // 80 ms + 800 ms = 880 ms, which is 11 ticks of 80 ms; a quiet reading signals too, although the
  // level stays 0.
  b.fs.vergehen(800ms);
  EXPECT_EQ(schreiben, 11);
  // Now at 1280 ms, the 16th tick, where the power is -30 dB and the level half.
  b.fs.vergehen(400ms);
  EXPECT_DOUBLE_EQ(b.z().pegel(), 0.5);
  // Now at 2480 ms, the 31st tick, where -2 dB gives the full level.
  b.fs.vergehen(1200ms);
  EXPECT_EQ(b.z().pegel(), 1.0);
}

TEST(Stimme, ZugangUndStartFehler) {
  struct Fall {
    const char* was;
    std::function<void(Buehne&)> vorher;
    Phase phase;
    std::string meldung;
  };
  const Fall faelle[] = {
      // A refusal leaves the field, so typing goes on.
      {"verweigert", [](Buehne& b) { b.mikrofon.erlaubt = false; }, Phase::eingabe, Stimme::verboten},
      {"kein Tondienst",
       [](Buehne& b) {
         b.mikrofon.erlaubt = false;
         b.mikrofon.verweigert = Mikrofon::Grund::keinServer;
       },
       Phase::eingabe, Stimme::ohneTondienst},
      {"kein Mikrofon",
       [](Buehne& b) {
         b.mikrofon.erlaubt = false;
         b.mikrofon.verweigert = Mikrofon::Grund::keinEingang;
       },
       Phase::eingabe, Stimme::ohneEingang},
      {"Datei nicht anlegbar", [](Buehne& b) { b.mikrofon.anlegenGeht = false; }, Phase::eingabe, Stimme::startetNicht},
      {"Start misslingt", [](Buehne& b) { b.mikrofon.startenGeht = false; }, Phase::eingabe, Stimme::startetNicht},
      {"Leiste versteckt", [](Buehne& b) { b.s->zu(); }, Phase::eingabe, Stimme::startetNicht},
      {"Leiste zu, als die Antwort kam",
       [](Buehne& b) {
         b.mikrofon.spaeter = true;
         b.s->mikro();
         b.s->zu();
         b.mikrofon.antworte();
       },
       Phase::eingabe, Stimme::startetNicht},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    Buehne b;
    b.z().text = "getippt";
    f.vorher(b);
    b.s->hoerZu();
    b.fs.abarbeiten();
    EXPECT_EQ(b.z().phase(), f.phase);
    EXPECT_EQ(b.z().meldung(), f.meldung);
    // The typed text survives a failed start, whereas a successful one clears the field.
    EXPECT_EQ(b.z().text(), "getippt");
    // Some cases never get as far as a recorder, so the pointer is tested before it is used.
    EXPECT_FALSE(b.mikrofon.letzter() && b.mikrofon.letzter()->nimmtAuf());
  }
}

TEST(Stimme, ZuKurzeAufnahmeVerschwindetOhneMeldung) {
  Buehne b;
  b.whisper("sollte nie gelesen werden");
  // 320 ms is four ticks and below the 0.4 s limit. The transcript is in place, so a call made by
  // mistake would show up in aufrufe().
  b.nimmAuf(320ms);
  b.s->mikro();
  EXPECT_EQ(b.z().phase(), Phase::eingabe);
  EXPECT_EQ(b.z().meldung(), "");
  EXPECT_TRUE(b.mikrofon.letzter()->gestoppt());
  EXPECT_FALSE(fs::exists(b.ton()));
  b.fs.vergehen(1s);
  EXPECT_EQ(b.aufrufe(), 0);
  EXPECT_EQ(b.fs.offeneWecker(), 0u);
}

TEST(Stimme, AbschriftStartetDenLauf) {
  Buehne b;
  // Line breaks, repeated spaces and spaces at the ends shrink to single spaces or vanish before
  // the text becomes the goal.
  b.whisper(" öffne\n  den Rechner ");
  b.nimmAuf(2s);
  b.s->mikro();
  EXPECT_EQ(b.z().phase(), Phase::schreibtAb);
  EXPECT_EQ(b.fs.offeneWecker(), 0u);
  b.warteAufAbschrift();
  EXPECT_EQ(b.z().text(), "öffne den Rechner");
  // Reliable only because the script holds its answer; a model that replied at once could already
  // have moved the phase on.
  EXPECT_EQ(b.z().phase(), Phase::arbeitet);
  EXPECT_TRUE(b.s->laeuft());
  EXPECT_TRUE(b.s->fenster()->sichtbar());
  EXPECT_FALSE(fs::exists(b.ton()));
  EXPECT_EQ(b.aufrufe(), 1);
  // The script runs apart from the test's thread, so the goal may arrive later, and ziele is read
  // under the lock.
  ASSERT_TRUE(b.fs.warteBis([&] {
    std::lock_guard l(b.schloss);
    return !b.ziele.empty();
  }));
  {
    std::lock_guard l(b.schloss);
    ASSERT_EQ(b.ziele.size(), 1u);
    EXPECT_THAT(b.ziele[0], testing::HasSubstr("öffne den Rechner"));
  }
  b.lassAntworten();
  ASSERT_TRUE(b.fs.warteBis([&] { return b.z().phase() == Phase::fertig; }));
  EXPECT_EQ(b.z().meldung(), "Erledigt.");
}

// Held from a closed bar: the bar that opened for the recording stays in sight for the run it starts.
TEST(Stimme, HaltenZeigtDieLeisteWaehrendDesLaufs) {
  Buehne b;
  b.whisper("öffne den Rechner");
  b.s->zu();
  ASSERT_FALSE(b.s->fenster()->sichtbar());
  b.kuerzel.drueck();
  // Keeping the combination down for haltenAb turns the press into a hold; letting go later ends
  // the recording.
  b.fs.vergehen(Steuerung::haltenAb);
  b.fs.abarbeiten();
  ASSERT_EQ(b.z().phase(), Phase::hoert);
  b.fs.vergehen(1s);
  b.kuerzel.lass();
  b.warteAufAbschrift();
  EXPECT_EQ(b.z().phase(), Phase::arbeitet);
  EXPECT_TRUE(b.s->fenster()->sichtbar());
  b.lassAntworten();
  ASSERT_TRUE(b.fs.warteBis([&] { return b.z().phase() == Phase::fertig; }));
  EXPECT_TRUE(b.s->fenster()->sichtbar());
}

TEST(Stimme, AbschriftOhneErgebnis) {
  struct Fall {
    const char* was;
    std::function<void(Buehne&)> vorher;
    std::string meldung;
  };
  const Fall faelle[] = {
      {"kein whisper-cli",
       [](Buehne& b) {
         fs::create_directories(fs::path(b.modell()).parent_path());
         // An empty model file is enough here: the model exists and only the program is missing.
         std::ofstream(b.modell()) << "";
       },
       Stimme::ohneProgramm},
      {"kein Sprachmodell",
       [](Buehne& b) {
         b.whisper("");
         fs::remove(b.modell());
       },
       Stimme::ohneModell},
      {"beides fehlt", [](Buehne&) {}, Stimme::ohneBeides},
      {"nur Anmerkungen", [](Buehne& b) { b.whisper("[Musik]\n(lacht) *hustet*"); }, Stimme::nichtsVerstanden},
      {"keine Ausgabe", [](Buehne& b) { b.whisper(""); }, Stimme::nichtsVerstanden},
      {"endlose Ausgabe", [](Buehne& b) { b.whisper("#endlos"); }, stimme::zuLang},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    Buehne b;
    f.vorher(b);
    b.nimmAuf();
    b.s->hoerAuf();
    b.warteAufAbschrift();
    EXPECT_EQ(b.z().phase(), Phase::eingabe);
    EXPECT_EQ(b.z().meldung(), f.meldung);
    EXPECT_EQ(b.z().text(), "");
    EXPECT_FALSE(b.s->laeuft());
    EXPECT_FALSE(fs::exists(b.ton()));
  }
}

TEST(Stimme, NachSechzigSekundenEndetDieAufnahmeVonSelbst) {
  Buehne b;
  b.whisper("lange Rede");
  // 59.9 s is just inside the limit and the next 200 ms cross it. The recorded length still ends
  // at exactly 60.0, not 60.1.
  b.nimmAuf(59900ms);
  EXPECT_EQ(b.z().phase(), Phase::hoert);
  b.fs.vergehen(200ms);
  EXPECT_NE(b.z().phase(), Phase::hoert);
  b.warteAufAbschrift();
  EXPECT_EQ(b.z().text(), "lange Rede");
  EXPECT_EQ(b.mikrofon.letzter()->zeit(), 60.0);
}

TEST(Stimme, EineVonSelbstBeendeteAufnahmeIstNieZuKurz) {
  Buehne b;
  b.whisper("kurz gesagt");
  // The recorder ends by itself at 0.2 s, below the 0.4 s limit, yet is transcribed: the limit
  // applies to recordings the user stops. 240 ms is the third tick, the first one after that end.
  b.mikrofon.endeNach = 0.2;
  b.nimmAuf(240ms);
  EXPECT_NE(b.z().phase(), Phase::hoert);
  b.warteAufAbschrift();
  EXPECT_EQ(b.z().text(), "kurz gesagt");
  EXPECT_EQ(b.aufrufe(), 1);
}

TEST(Stimme, SchliessenWaehrendDerAufnahmeVerwirftSie) {
  Buehne b;
  b.whisper("nie");
  b.nimmAuf();
  b.s->zu();
  EXPECT_EQ(b.z().phase(), Phase::eingabe);
  EXPECT_TRUE(b.mikrofon.letzter()->gestoppt());
  EXPECT_FALSE(fs::exists(b.ton()));
  // The next tick sees another phase and ends the meter.
  b.fs.vergehen(80ms);
  EXPECT_EQ(b.fs.offeneWecker(), 0u);
  b.fs.vergehen(1s);
  EXPECT_EQ(b.aufrufe(), 0);
}

TEST(Stimme, DieAufnahmeBeendetDieRechteAbfrage) {
  Buehne b;
  b.s->rechtHolen();
  // Had the poll kept running beside the meter, two timers would be open.
  b.nimmAuf(0s);
  // One repeating timer: the meter took the poll's place.
  EXPECT_EQ(b.fs.offeneWecker(), 1u);
}

TEST(Stimme, SteuerungWegWaehrendDerAbschrift) {
  Buehne b;
  b.whisper("egal");
  b.nimmAuf();
  b.s->hoerAuf();
  // Copied because ton() refers into the controller that the next line destroys.
  const std::string ton = b.ton();
  b.s.reset();
  // The transcription finishes on its worker, deletes the file and finds no one to tell.
  auto bis = std::chrono::steady_clock::now() + 10s;
  while (fs::exists(ton) && std::chrono::steady_clock::now() < bis) std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(fs::exists(ton));
  // Leaves the worker real time to hand over its result after deleting the file; abarbeiten() then
  // runs whatever was queued, which must not reach the destroyed controller.
  std::this_thread::sleep_for(50ms);
  b.fs.abarbeiten();
}

}  // namespace
}  // namespace pelkon
