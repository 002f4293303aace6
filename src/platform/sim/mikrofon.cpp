/*
 * Plays a scripted microphone against the injected clock. An access question is answered at once
 * or parked until antworte, and rekorder hands out a recorder that keeps references to the clock
 * and the microphone, so both must outlive it. The recorder computes its time and end from the
 * clock and the current script values whenever it is asked, so script changes also reach a running
 * recording.
 */
#include "platform/sim/mikrofon.h"

#include <algorithm>
#include <chrono>

namespace pelkon {

void SimMikrofon::frageZugang(std::function<void(bool)> antwort) {
  ++fragen_;
  if (spaeter)
    wartend_ = std::move(antwort);
  else
    antwort(erlaubt);
}

bool SimMikrofon::antworte() {
  if (!wartend_) return false;
  // Emptied before the call, so that the callback can ask again and have its new question held.
  auto a = std::move(wartend_);
  wartend_ = nullptr;
  a(erlaubt);
  return true;
}

std::shared_ptr<Rekorder> SimMikrofon::rekorder(const std::string& pfad, const Aufnahmeformat& format) {
  if (!anlegenGeht || !neueTondatei(pfad)) return nullptr;
  letzter_ = std::make_shared<SimRekorder>(uhr_, *this, pfad, format);
  return letzter_;
}

SimRekorder::SimRekorder(Uhr& uhr, const SimMikrofon& mikrofon, std::string pfad, Aufnahmeformat format)
    : uhr_(uhr), mikrofon_(mikrofon), pfad_(std::move(pfad)), format_(format) {}

bool SimRekorder::starte(double hoechstens) {
  if (gestartet_ || !mikrofon_.startenGeht) return false;
  gestartet_ = true;
  hoechstens_ = hoechstens;
  start_ = uhr_.jetzt();
  return true;
}

// The earlier end wins: a limit of 60 with endeNach 5 gives 5, with endeNach 0 it stays 60.
double SimRekorder::grenze() const {
  return mikrofon_.endeNach > 0 ? std::min(hoechstens_, mikrofon_.endeNach) : hoechstens_;
}

double SimRekorder::seitStart() {
  if (!gestartet_) return 0;
  if (gestoppt_) return ende_;
  return std::min(grenze(), std::chrono::duration<double>(uhr_.jetzt() - start_).count());
}

void SimRekorder::aktualisiere() {
  if (messen_ && gestartet_) leistung_ = mikrofon_.leistung(seitStart());
}

double SimRekorder::mittlereLeistung(int) { return leistung_; }

double SimRekorder::zeit() { return seitStart(); }

bool SimRekorder::nimmtAuf() { return gestartet_ && !gestoppt_ && seitStart() < grenze(); }

void SimRekorder::stoppe() {
  if (!gestartet_ || gestoppt_) return;
  // Must come before gestoppt_ is set, because seitStart then returns ende_, which would still be
  // 0.
  ende_ = seitStart();
  gestoppt_ = true;
}

}  // namespace pelkon
