#pragma once
// The application's controller: the bar panel, opening, placing, closing and escaping the bar, the
// accessibility permission, the key combination, the pointer ring, and run control behind the bar.
// Toolkit-free: it reaches windows and time only through Fenstersystem. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/katalog.h"
#include "model/denker.h"
#include "platform/fenster.h"
#include "platform/kuerzel.h"
#include "platform/plattform.h"
#include "shell/aktivierer.h"
#include "shell/laufsteuerung.h"
#include "shell/sitzung.h"
#include "shell/zustand.h"

namespace pelkon {

class Stimme;

class Steuerung {
 public:
  // Where the controller reaches beyond the platform; the defaults are the program's own.
  struct Haken {
    std::function<bool()> mitClaude;                    // default: the settings file
    std::function<void()> vorwaermen;                   // default: LokalerDenker::vorwaermen()
    std::function<void(const std::string&)> log;        // default: one line on standard error
    std::function<void(const std::string&)> mitteile;   // a desktop notification; default: none
    Anschluss anschluss;                                // where the runs reach their model
    // Voice input: fills these (the hold of the key combination and the microphone button call them).
    std::function<void()> hoerZu;                       // ask for the microphone, start recording
    std::function<void()> hoerAuf;                      // stop recording, transcribe
    std::function<void()> verwirf;                      // stop and delete a recording (closing the bar)
  };

  static constexpr Groesse panelGroesse{628, 150};
  static constexpr double abstandUnten = 40;
  static constexpr std::chrono::milliseconds haltenAb{300};
  static constexpr size_t kurzeMeldung = 44;
  static constexpr std::chrono::milliseconds schliessenNach{4000};
  static constexpr std::chrono::milliseconds rechtTakt{1000};
  static constexpr std::chrono::milliseconds ringKurz{900};
  static constexpr std::chrono::milliseconds ringLang{8000};
  // Goals Up and Down bring back in the field.
  static constexpr size_t gemerkteZiele = 50;

  // `kuerzel` may be null (no key combination at all).
  Steuerung(Plattform& plattform, const Katalog& katalog, Fenstersystem& fenster, Kuerzel* kuerzel, Haken haken = {});
  ~Steuerung();
  Steuerung(const Steuerung&) = delete;
  Steuerung& operator=(const Steuerung&) = delete;

  Zustand z;

  // Launch: the panel, the key combination, the Esc watch; with `zeigen` the bar opens at once.
  void gestartet(bool zeigen);
  // A later start of the program asked to open the bar.
  void wiederGeoeffnet();
  // The assistant ends: a run is stopped (its children with it), the bar closed, the main loop left.
  void beenden();

  void oeffne();
  void zu();
  void esc();
  void platz();
  void rechtHolen();

  // Run control.
  void start();
  void antwort(bool ja);
  void stopp();
  void vergeht(const std::string& text);

  // The key combination.
  void kuerzelAn();
  void kuerzelAus();

  // The pointer ring.
  void ringAn(const Rechteck& rechteck, bool bleibt);
  void ringAus();

  // Voice input's entry points.
  void hoerZu();
  void hoerAuf();
  // The microphone button: stops a recording, or starts one.
  void mikro();

  // For the view and tests.
  Fenster* fenster() { return fenster_.get(); }
  bool laeuft() const { return laeufe_.laeuft(); }
  const std::optional<Programm>& ziel() const { return ziel_; }
  // True when the key combination could be registered.
  bool kuerzelGemeldet() const { return kuerzelOk_; }
  // The repeating timer (permission poll or level meter); voice input takes it over for its meter.
  std::unique_ptr<Wecker>& uhr() { return uhr_; }
  // Voice input; none when the caller brought its own hooks.
  Stimme* stimme() { return stimme_.get(); }

 private:
  void laufEnde(const std::string& text);
  // Closes the bar, leaving a ring to its own lifetime.
  void versteckeLeiste();
  // The target program gets the keyboard back, on the activation thread; `danach` runs there once it has.
  void aktiviereZiel(std::function<void()> danach = {});
  // The bar takes the keyboard (opened, or asking).
  void leisteNimmtTastatur();
  // Voice input behind the hooks (shell/stimme.cpp).
  void stimmeEinrichten();

  Plattform& plattform_;
  Fenstersystem& fs_;
  Kuerzel* kuerzel_;
  Haken haken_;
  std::unique_ptr<Fenster> fenster_;
  std::unique_ptr<Ringfenster> ring_;
  std::unique_ptr<Wecker> uhr_;
  std::optional<Programm> ziel_;
  // The press that opened the bar, by number, until its release.
  std::optional<uint64_t> unten_;
  uint64_t druecke_ = 0;
  std::unique_ptr<Wecker> halten_;
  std::unique_ptr<Wecker> ringWeg_;
  // The bar stands at the top while a ring shows an element it would cover.
  bool obenFuerRing_ = false;
  // Pending auto-closes; each checks its own text.
  std::vector<std::unique_ptr<Wecker>> schliessen_;
  bool kuerzelOk_ = false;
  // Who was last given the keyboard, the bar or the target program, and how often it changed hands.
  bool tastaturBeiLeiste_ = false;
  uint64_t tastaturWechsel_ = 0;
  std::unique_ptr<Stimme> stimme_;
  // Before lebt_: its follow-ups check lebt_, so it is joined after that has gone.
  Aktivierer aktivierer_;
  // Last: its callbacks reach the fields above, so it goes first.
  std::shared_ptr<bool> lebt_ = std::make_shared<bool>(true);
  Laufsteuerung laeufe_;
  // After everything: Esc stops a run only while the controller lives.
  std::optional<Escwache> esc_;
};

}  // namespace pelkon
