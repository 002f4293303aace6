#include "platform/linux/ton/mikrofon_pulse.h"

#include <pulse/error.h>
#include <pulse/simple.h>
#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace pelkon {

namespace {

struct SimpleFrei {
  void operator()(pa_simple* s) const { pa_simple_free(s); }
};
using Strom = std::unique_ptr<pa_simple, SimpleFrei>;

struct SndSchliesser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using Wav = std::unique_ptr<SNDFILE, SndSchliesser>;

// Quieter than anything a microphone delivers; stands for silence.
constexpr double stille = -160.0;
// One read from the server: 20 ms, so the level follows speech closely.
constexpr int stueckMs = 20;

Strom verbinde(const Aufnahmeformat& format, int* fehlerAus = nullptr) {
  pa_sample_spec muster{};
  muster.format = PA_SAMPLE_S16LE;
  muster.rate = static_cast<uint32_t>(format.abtastrate);
  muster.channels = static_cast<uint8_t>(format.kanaele);
  // Without a fragment size the server hands over audio in pieces of about two seconds.
  pa_buffer_attr puffer{};
  puffer.maxlength = static_cast<uint32_t>(-1);
  puffer.tlength = puffer.prebuf = puffer.minreq = static_cast<uint32_t>(-1);
  puffer.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(stueckMs * 1000, &muster));
  int fehler = 0;
  Strom strom(pa_simple_new(nullptr, "Pelkon", PA_STREAM_RECORD, nullptr, "Sprachaufnahme", &muster, nullptr,
                            &puffer, &fehler));
  if (fehlerAus) *fehlerAus = fehler;
  return strom;
}

class PulseRekorder : public Rekorder {
 public:
  PulseRekorder(std::string pfad, Aufnahmeformat format, Datei datei, Wav wav)
      : pfad_(std::move(pfad)), format_(format), datei_(std::move(datei)), wav_(std::move(wav)) {}
  ~PulseRekorder() override { stoppe(); }

  bool starte(double hoechstens) override {
    if (faden_.joinable() || !wav_) return false;
    Strom strom = verbinde(format_);
    if (!strom) {
      // Nothing was recorded: the empty file goes.
      schliesse();
      ::unlink(pfad_.c_str());
      return false;
    }
    grenze_ = static_cast<int64_t>(hoechstens * format_.abtastrate);
    nimmtAuf_ = true;
    faden_ = std::thread([this, s = std::move(strom)]() mutable { nimmAuf(std::move(s)); });
    return true;
  }

  void messen(bool an) override { messen_ = an; }

  void aktualisiere() override {
    if (!messen_) return;
    std::lock_guard l(schloss_);
    if (proben_ > 0) {
      double mittel = quadrate_ / static_cast<double>(proben_);
      leistung_ = mittel > 0 ? std::max(stille, 10.0 * std::log10(mittel)) : stille;
    }
    quadrate_ = 0;
    proben_ = 0;
  }

  double mittlereLeistung(int) override {
    std::lock_guard l(schloss_);
    return leistung_;
  }

  double zeit() override { return static_cast<double>(geschrieben_.load()) / format_.abtastrate; }
  bool nimmtAuf() override { return nimmtAuf_; }

  void stoppe() override {
    halt_ = true;
    if (faden_.joinable()) faden_.join();
    schliesse();
    nimmtAuf_ = false;
  }

 private:
  // The recording thread: reads from the server and writes the file until stopped or full.
  void nimmAuf(Strom strom) {
    const int kanaele = format_.kanaele;
    std::vector<int16_t> puffer(static_cast<size_t>(format_.abtastrate * stueckMs / 1000 * kanaele));
    while (!halt_ && geschrieben_ < grenze_) {
      int fehler = 0;
      if (pa_simple_read(strom.get(), puffer.data(), puffer.size() * sizeof(int16_t), &fehler) < 0) break;
      int64_t rahmen = std::min<int64_t>(static_cast<int64_t>(puffer.size()) / kanaele, grenze_ - geschrieben_);
      if (sf_writef_short(wav_.get(), puffer.data(), rahmen) != rahmen) break;
      double summe = 0;
      for (int64_t i = 0; i < rahmen; ++i) {
        double p = puffer[static_cast<size_t>(i * kanaele)] / 32768.0;
        summe += p * p;
      }
      {
        std::lock_guard l(schloss_);
        quadrate_ += summe;
        proben_ += rahmen;
      }
      geschrieben_ += rahmen;
    }
    strom.reset();
    schliesse();
    nimmtAuf_ = false;
  }

  // Closing writes the header's sizes; the file is complete once recording reads false.
  void schliesse() {
    wav_.reset();
    datei_.schliesse();
  }

  std::string pfad_;
  Aufnahmeformat format_;
  Datei datei_;
  Wav wav_;  // writes through datei_
  std::thread faden_;
  std::atomic<bool> halt_{false}, nimmtAuf_{false}, messen_{false};
  std::atomic<int64_t> geschrieben_{0};
  int64_t grenze_ = 0;
  std::mutex schloss_;
  double quadrate_ = 0;
  int64_t proben_ = 0;
  double leistung_ = stille;
};

}  // namespace

void PulseMikrofon::frageZugang(std::function<void(bool)> antwort) {
  std::thread([antwort = std::move(antwort), grund = grund_] {
    int fehler = 0;
    const bool da = verbinde(Aufnahmeformat{}, &fehler) != nullptr;
    // A server that answers but has nothing to record from says there is no such entity.
    if (!da) grund->store(fehler == PA_ERR_NOENTITY ? Grund::keinEingang : Grund::keinServer);
    antwort(da);
  }).detach();
}

std::shared_ptr<Rekorder> PulseMikrofon::rekorder(const std::string& pfad, const Aufnahmeformat& format) {
  // The server delivers 16-bit samples; that is the only depth recorded.
  if (format.bitsProProbe != 16) return nullptr;
  Datei datei = neueTondatei(pfad);
  if (!datei) return nullptr;
  SF_INFO info{};
  info.samplerate = format.abtastrate;
  info.channels = format.kanaele;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  Wav wav(sf_open_fd(datei.fd(), SFM_WRITE, &info, SF_FALSE));
  if (!wav) {
    ::unlink(pfad.c_str());
    return nullptr;
  }
  return std::make_shared<PulseRekorder>(pfad, format, std::move(datei), std::move(wav));
}

}  // namespace pelkon
