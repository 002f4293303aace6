// Voice input on a real sound server: what whisper-cli gets is a 16 kHz mono 16-bit WAV file of the
// speech, and a recording stopped before 0.4 s is dropped without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "input/katalog.h"
#include "platform/linux/ton/mikrofon_pulse.h"
#include "platform/sim/fenster.h"
#include "platform/sim/sim.h"
#include "shell/steuerung.h"
#include "shell/stimme.h"
#include "voice/abschrift.h"
#include "voice/ton.h"
#include "voice/tonserver.h"

namespace pelkon {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Phase = Zustand::Phase;

struct EchteBuehne {
  // Declared first, so it is built before the microphone and destroyed after both the microphone
  // and the controller.
  Tonserver server;
  SimPlattform sim;
  PulseMikrofon mikrofon;
  // The simulated desktop, clock and catalogue stay, and only the microphone is the real one.
  // Timers therefore follow virtual time while sound is captured in real time.
  Plattform plattform{sim.desktop, sim.desktop, sim.desktop, sim.uhr, sim.katalog, mikrofon};
  SimFenstersystem fs{sim.uhr};
  Katalog katalog{sim.katalog};
  std::unique_ptr<Steuerung> s;

  EchteBuehne() {
    Steuerung::Haken h;
    h.mitClaude = [] { return false; };
    h.vorwaermen = [] {};
    // Answers at once, so a run may be finished before a test looks; tests here wait only for the
    // phase to leave schreibtAb.
    h.anschluss.skript = [](bool, const std::string&) {
      return std::string(R"({"aktionen":[{"typ":"fertig","text":"Erledigt."}]})");
    };
    s = std::make_unique<Steuerung>(plattform, katalog, fs, nullptr, h);
    s->gestartet(true);
    auto& o = s->stimme()->orte;
    o.ton = server.ordner() + "/pelkon-1.wav";
    o.heim = server.ordner() + "/heim";
    o.whisper = {server.ordner() + "/bin/whisper-cli"};
    fs::create_directories(server.ordner() + "/bin");
    fs::create_symlink(std::string(PELKON_QUELLE) + "/tools/whisper_stellvertreter.py", o.whisper[0]);
    fs::create_directories(fs::path(stimme::sprachmodell(o.heim)).parent_path());
    std::ofstream(stimme::sprachmodell(o.heim)) << "Öffne den Rechner";
  }
  ~EchteBuehne() { s.reset(); }

  Zustand& z() { return s->z; }
  const std::string& ton() { return s->stimme()->orte.ton; }
  // Starts a recording through the microphone button; the access answer comes on another thread.
  void nimmAuf() {
    s->mikro();
    ASSERT_TRUE(fs.warteBis([&] { return z().phase() == Phase::hoert; }, 10s));
  }
  // Each line of the call log is one JSON object describing a call; a missing log gives an empty
  // list.
  std::vector<nlohmann::json> aufrufe() {
    std::vector<nlohmann::json> a;
    std::ifstream f(stimme::sprachmodell(s->stimme()->orte.heim) + ".aufrufe");
    for (std::string zeile; std::getline(f, zeile);) a.push_back(nlohmann::json::parse(zeile));
    return a;
  }
};

TEST(StimmeTon, GesprochenesKommtAlsWavBeiWhisperAn) {
  EchteBuehne b;
  auto wav = b.server.sprache("Öffne den Rechner");
  b.nimmAuf();
  double hoechster = 0;
  // Playing happens on its own thread so that the loop below can advance the meter meanwhile.
  std::thread spieler([&] { b.server.spiele(wav); });
  // The meter runs on virtual time; real time passes while speech plays.
  for (int i = 0; i < 40; ++i) {
    std::this_thread::sleep_for(stimme::takt);
    b.fs.vergehen(stimme::takt);
    // The peak is kept because the level may have fallen again by the time the speech ends.
    hoechster = std::max(hoechster, b.z().pegel());
  }
  spieler.join();
  b.s->mikro();
  EXPECT_EQ(b.z().phase(), Phase::schreibtAb);
  ASSERT_TRUE(b.fs.warteBis([&] { return b.z().phase() != Phase::schreibtAb; }, 10s));
  EXPECT_GT(hoechster, 0.0);
  EXPECT_EQ(b.z().text(), "Öffne den Rechner");
  auto a = b.aufrufe();
  // Must stop the test on failure, since a[0] is read next.
  ASSERT_EQ(a.size(), 1u);
  const auto& ton = a[0]["ton"];
  ASSERT_TRUE(ton.is_object()) << a[0].dump();
  EXPECT_EQ(ton["rate"], 16000);
  EXPECT_EQ(ton["kanaele"], 1);
  EXPECT_EQ(ton["bytes"], 2);
  EXPECT_EQ(ton["kompression"], "NONE");
  // More than 32000 frames at 16000 per second means over 2 s of sound, well below the 3.2 s
  // recorded, which leaves room for a slow start.
  EXPECT_GT(ton["rahmen"].get<int>(), 16000 * 2);
  EXPECT_FALSE(fs::exists(b.ton()));
}

TEST(StimmeTon, KurzeAufnahmeVerschwindetOhneMeldung) {
  EchteBuehne b;
  b.nimmAuf();
  // The sound server runs in real time, so this wait is a real one, well under 0.4 s.
  std::this_thread::sleep_for(150ms);
  b.s->hoerAuf();
  EXPECT_EQ(b.z().phase(), Phase::eingabe);
  EXPECT_EQ(b.z().meldung(), "");
  EXPECT_FALSE(fs::exists(b.ton()));
  // Gives a transcription started by mistake time to write its log line before the list is
  // checked.
  std::this_thread::sleep_for(300ms);
  b.fs.abarbeiten();
  EXPECT_TRUE(b.aufrufe().empty());
}

}  // namespace
}  // namespace pelkon
