// Recording through a real sound server: the file's format, the level while speech plays, the
// 60-second limit's bookkeeping, and access without a server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/linux/ton/mikrofon_pulse.h"
#include "tonserver.h"
#include "voice/ton.h"

namespace pelkon {
namespace {

using namespace std::chrono_literals;

bool zugang(Mikrofon& m) {
  std::promise<bool> p;
  m.frageZugang([&](bool erlaubt) { p.set_value(erlaubt); });
  auto f = p.get_future();
  EXPECT_EQ(f.wait_for(10s), std::future_status::ready);
  return f.get();
}

uint32_t zahl(const std::string& b, size_t stelle, size_t breite) {
  uint32_t z = 0;
  for (size_t i = 0; i < breite; ++i) z |= static_cast<uint32_t>(static_cast<unsigned char>(b[stelle + i])) << (8 * i);
  return z;
}

// The header of a canonical WAV file, read byte by byte rather than through the library that wrote it.
struct Wav {
  uint32_t format, kanaele, rate, bits, datenBytes;
};
Wav lies(const std::string& pfad) {
  std::ifstream f(pfad, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(f)), {});
  EXPECT_GE(b.size(), 44u);
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  EXPECT_EQ(b.substr(8, 4), "WAVE");
  EXPECT_EQ(zahl(b, 4, 4), b.size() - 8);
  Wav w{};
  for (size_t s = 12; s + 8 <= b.size(); s += 8 + zahl(b, s + 4, 4)) {
    std::string art = b.substr(s, 4);
    if (art == "fmt ") {
      w.format = zahl(b, s + 8, 2);
      w.kanaele = zahl(b, s + 10, 2);
      w.rate = zahl(b, s + 12, 4);
      w.bits = zahl(b, s + 22, 2);
    } else if (art == "data") {
      w.datenBytes = zahl(b, s + 4, 4);
      EXPECT_EQ(s + 8 + w.datenBytes, b.size());
      break;
    }
  }
  return w;
}

TEST(Aufnahme, SpracheHebtDenPegelUndLandetImWavFormat) {
  Tonserver server;
  PulseMikrofon mikrofon;
  ASSERT_TRUE(zugang(mikrofon));
  std::string pfad = server.ordner() + "/pelkon-1.wav";
  auto r = mikrofon.rekorder(pfad, stimme::format);
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->starte(stimme::laengste));
  r->messen(true);
  EXPECT_TRUE(r->nimmtAuf());

  // The level is sampled the way the bar samples it, on its own thread while speech plays.
  auto wav = server.sprache("Öffne den Taschenrechner und rechne zwölf mal fünf");
  std::this_thread::sleep_for(300ms);
  r->aktualisiere();
  double stille = stimme::pegel(r->mittlereLeistung(0));
  std::atomic<bool> fertig{false};
  std::thread spieler([&] {
    server.spiele(wav);
    fertig = true;
  });
  double hoechster = 0;
  while (!fertig) {
    std::this_thread::sleep_for(stimme::takt);
    r->aktualisiere();
    hoechster = std::max(hoechster, stimme::pegel(r->mittlereLeistung(0)));
  }
  spieler.join();
  double zeit = r->zeit();
  EXPECT_TRUE(r->nimmtAuf());
  r->stoppe();
  EXPECT_FALSE(r->nimmtAuf());

  EXPECT_EQ(stille, 0.0);
  EXPECT_GT(hoechster, 0.0);
  EXPECT_GT(zeit, 2.5);
  Wav w = lies(pfad);
  EXPECT_EQ(w.format, 1u);  // linear PCM
  EXPECT_EQ(w.kanaele, 1u);
  EXPECT_EQ(w.rate, 16000u);
  EXPECT_EQ(w.bits, 16u);
  EXPECT_NEAR(w.datenBytes / 2 / 16000.0, zeit, 0.1);
}

// The level is the mean power in dBFS: a sine of amplitude 0.1 has the mean square 0.005, which is -23 dB.
TEST(Aufnahme, DerPegelIstDieMittlereLeistungInDezibel) {
  Tonserver server;
  PulseMikrofon mikrofon;
  ASSERT_TRUE(zugang(mikrofon));
  auto r = mikrofon.rekorder(server.ordner() + "/pelkon-2.wav", stimme::format);
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->starte(stimme::laengste));
  r->messen(true);
  const auto wav = server.sinus(0.1, 2.0);
  std::atomic<bool> fertig{false};
  std::thread spieler([&] {
    server.spiele(wav);
    fertig = true;
  });
  std::vector<double> laut;
  while (!fertig) {
    std::this_thread::sleep_for(stimme::takt);
    r->aktualisiere();
    if (const double db = r->mittlereLeistung(0); db > -40) laut.push_back(db);
  }
  spieler.join();
  r->stoppe();
  ASSERT_GE(laut.size(), 5u);
  std::sort(laut.begin(), laut.end());
  EXPECT_NEAR(laut[laut.size() / 2], -23.0, 1.5);
}

TEST(Aufnahme, HoertBeiDerGrenzeVonSelbstAuf) {
  Tonserver server;
  PulseMikrofon mikrofon;
  std::string pfad = server.ordner() + "/pelkon-1.wav";
  auto r = mikrofon.rekorder(pfad, stimme::format);
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->starte(0.5));
  auto bis = std::chrono::steady_clock::now() + 5s;
  while (r->nimmtAuf() && std::chrono::steady_clock::now() < bis) std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(r->nimmtAuf());
  EXPECT_DOUBLE_EQ(r->zeit(), 0.5);
  // Closed by itself: the file is complete before anyone stops it.
  EXPECT_EQ(lies(pfad).datenBytes, 16000u);
  r->stoppe();
}

TEST(Aufnahme, EinTondienstOhneMikrofonSagtEs) {
  Tonserver server;
  server.ohneQuellen();
  PulseMikrofon mikrofon;
  EXPECT_FALSE(zugang(mikrofon));
  EXPECT_EQ(mikrofon.grund(), Mikrofon::Grund::keinEingang);
}

TEST(Aufnahme, OhneTonserverKeinZugangUndKeinStart) {
  Tonserver server;  // only for the private directories; then the server is told to be elsewhere
  ::setenv("PULSE_SERVER", ("unix:" + server.ordner() + "/niemand").c_str(), 1);
  PulseMikrofon mikrofon;
  EXPECT_FALSE(zugang(mikrofon));
  EXPECT_EQ(mikrofon.grund(), Mikrofon::Grund::keinServer);
  std::string pfad = server.ordner() + "/pelkon-1.wav";
  auto r = mikrofon.rekorder(pfad, stimme::format);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->starte(stimme::laengste));
  EXPECT_FALSE(r->nimmtAuf());
  // Nothing recorded, nothing left behind.
  EXPECT_FALSE(std::filesystem::exists(pfad));
  ::unsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace pelkon
