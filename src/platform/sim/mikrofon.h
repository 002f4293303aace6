#pragma once
// A simulated microphone on virtual time: access answered as scripted, levels read from a script.

#include <functional>
#include <memory>
#include <string>

#include "platform/mikrofon.h"
#include "platform/uhr.h"

namespace pelkon {

class SimRekorder;

class SimMikrofon : public Mikrofon {
 public:
  explicit SimMikrofon(Uhr& uhr) : uhr_(uhr) {}

  // Scripted behaviour; change it between steps of a test.
  bool erlaubt = true;
  // Why it is refused.
  Grund verweigert = Grund::verboten;
  // Holds the access answer until antworte() (the user still looking at the question).
  bool spaeter = false;
  bool anlegenGeht = true;
  bool startenGeht = true;
  // Seconds after which a recording ends by itself before its limit (the source went away); 0: never.
  double endeNach = 0;
  // The average power in dBFS at a moment of the recording (seconds since its start).
  std::function<double(double sekunden)> leistung = [](double) { return -160.0; };

  void frageZugang(std::function<void(bool erlaubt)> antwort) override;
  Grund grund() override { return verweigert; }
  std::shared_ptr<Rekorder> rekorder(const std::string& pfad, const Aufnahmeformat& format) override;

  // Delivers a held access answer; false when none is waiting.
  bool antworte();
  int fragen() const { return fragen_; }
  // The last recorder made, or nullptr.
  std::shared_ptr<SimRekorder> letzter() const { return letzter_; }

 private:
  Uhr& uhr_;
  int fragen_ = 0;
  std::function<void(bool)> wartend_;
  std::shared_ptr<SimRekorder> letzter_;
};

class SimRekorder : public Rekorder {
 public:
  SimRekorder(Uhr& uhr, const SimMikrofon& mikrofon, std::string pfad, Aufnahmeformat format);

  bool starte(double hoechstens) override;
  void messen(bool an) override { messen_ = an; }
  void aktualisiere() override;
  double mittlereLeistung(int kanal) override;
  double zeit() override;
  bool nimmtAuf() override;
  void stoppe() override;

  const std::string& pfad() const { return pfad_; }
  const Aufnahmeformat& format() const { return format_; }
  double hoechstens() const { return hoechstens_; }
  bool misst() const { return messen_; }
  bool gestoppt() const { return gestoppt_; }

 private:
  double seitStart();

  Uhr& uhr_;
  double grenze() const;

  const SimMikrofon& mikrofon_;
  std::string pfad_;
  Aufnahmeformat format_;
  Uhr::Zeitpunkt start_{};
  bool gestartet_ = false, gestoppt_ = false, messen_ = false;
  double hoechstens_ = 0, ende_ = 0, leistung_ = -160.0;
};

}  // namespace pelkon
