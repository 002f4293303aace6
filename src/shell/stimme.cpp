#include "shell/stimme.h"

#include <filesystem>
#include <mutex>
#include <thread>

#include "model/heim.h"
#include "protocol/fehler.h"
#include "shell/steuerung.h"
#include "voice/abschrift.h"
#include "voice/ton.h"

namespace pelkon {

using Phase = Zustand::Phase;

// The way back from other threads: posts land only while the Stimme lives. The mutex keeps the
// Stimme from going while a worker is posting.
struct Stimme::Postfach {
  Postfach(Stimme* s, Fenstersystem& f) : stimme(s), fs(f) {}
  std::mutex schloss;
  Stimme* stimme;
  Fenstersystem& fs;

  // Any thread: runs `tun` on the main thread if the Stimme still lives then.
  void poste(std::weak_ptr<Postfach> selbst, std::function<void(Stimme&)> tun) {
    std::lock_guard l(schloss);
    if (!stimme) return;
    fs.post([selbst = std::move(selbst), tun = std::move(tun)] {
      if (auto p = selbst.lock(); p && p->stimme) tun(*p->stimme);
    });
  }
};

namespace {

void loescheStill(const std::string& pfad) {
  try {
    stimme::loesche(pfad);
  } catch (const std::filesystem::filesystem_error&) {
    // Nothing to delete, or it cannot be deleted: nothing the user could do about it.
  }
}

}  // namespace

Stimme::Orte Stimme::standardOrte() { return {stimme::ton(), heim(), stimme::whisperOrte()}; }

Stimme::Stimme(Steuerung& steuerung, Mikrofon& mikrofon, Fenstersystem& fs, Orte o)
    : orte(std::move(o)), s_(steuerung), mikrofon_(mikrofon), fs_(fs), postfach_(std::make_shared<Postfach>(this, fs)) {}

Stimme::~Stimme() {
  {
    std::lock_guard l(postfach_->schloss);
    postfach_->stimme = nullptr;
  }
  if (aufnahme_) aufnahme_->stoppe();
}

void Stimme::hoerZu() {
  std::weak_ptr<Postfach> p = postfach_;
  // The answer may come on any thread; everything after it belongs to the main thread.
  mikrofon_.frageZugang([p](bool erlaubt) {
    if (auto fach = p.lock()) fach->poste(p, [erlaubt](Stimme& s) { s.zugang(erlaubt); });
  });
}

void Stimme::zugang(bool erlaubt) {
  Zustand& z = s_.z;
  if (!erlaubt) {
    // The field stays: typing still works.
    using G = Mikrofon::Grund;
    const G grund = mikrofon_.grund();
    z.phase = Phase::eingabe;
    z.meldung = grund == G::keinServer ? ohneTondienst : grund == G::keinEingang ? ohneEingang : verboten;
    return;
  }
  Fenster* f = s_.fenster();
  if (!f || !f->sichtbar()) {
    z.meldung = startetNicht;
    return;
  }
  auto rekorder = mikrofon_.rekorder(orte.ton, stimme::format);
  if (!rekorder || !rekorder->starte(stimme::laengste)) {
    z.meldung = startetNicht;
    return;
  }
  rekorder->messen(true);
  aufnahme_ = rekorder;
  z.text = "";
  z.meldung = "";
  z.phase = Phase::hoert;

  // The meter takes over the controller's one repeating timer (a permission poll ends here).
  std::weak_ptr<Postfach> p = postfach_;
  s_.uhr() = fs_.immer(stimme::takt, [p, rekorder] {
    if (auto fach = p.lock(); fach && fach->stimme) fach->stimme->tick(rekorder);
  });
}

void Stimme::tick(const std::shared_ptr<Rekorder>& rekorder) {
  Zustand& z = s_.z;
  if (z.phase != Phase::hoert) {
    // A timer stops itself from inside but never destroys its own handle.
    if (s_.uhr()) s_.uhr()->stopp();
    return;
  }
  rekorder->aktualisiere();
  z.pegel = stimme::pegel(rekorder->mittlereLeistung(0));
  // The 60 seconds are over: as if the user had stopped.
  if (!rekorder->nimmtAuf()) hoerAuf();
}

void Stimme::hoerAuf() {
  bool zuKurz = false;
  if (aufnahme_) {
    // One that stopped by itself at the limit is never too short.
    zuKurz = aufnahme_->zeit() < stimme::kuerzeste && aufnahme_->nimmtAuf();
    aufnahme_->stoppe();
  }
  aufnahme_.reset();
  if (s_.uhr()) s_.uhr()->stopp();

  Zustand& z = s_.z;
  if (zuKurz) {
    loescheStill(orte.ton);
    z.phase = Phase::eingabe;
    return;
  }
  z.phase = Phase::schreibtAb;
  std::weak_ptr<Postfach> p = postfach_;
  std::thread([p, o = orte] {
    std::optional<std::string> transkript;
    std::optional<std::string> fehler;
    try {
      transkript = stimme::abschrift(o.ton, o.heim, o.whisper);
    } catch (const Fehler& f) {
      fehler = f.text();
    }
    loescheStill(o.ton);
    if (auto fach = p.lock())
      fach->poste(p, [transkript, fehler](Stimme& s) {
        if (fehler) {
          s.s_.z.phase = Phase::eingabe;
          s.s_.z.meldung = *fehler;
        } else {
          s.abgeschrieben(transkript);
        }
      });
  }).detach();
}

void Stimme::abgeschrieben(const std::optional<std::string>& transkript) {
  Zustand& z = s_.z;
  if (!transkript) {
    std::error_code egal;
    const bool programm = stimme::whisper(orte.whisper).has_value();
    const bool modell = std::filesystem::exists(stimme::sprachmodell(orte.heim), egal);
    z.phase = Phase::eingabe;
    z.meldung = !programm && !modell ? ohneBeides : !programm ? ohneProgramm : !modell ? ohneModell : whisperStartetNicht;
  } else if (transkript->empty()) {
    z.phase = Phase::eingabe;
    z.meldung = nichtsVerstanden;
  } else {
    z.text = *transkript;
    z.phase = Phase::eingabe;
    s_.start();
  }
}

void Steuerung::stimmeEinrichten() {
  stimme_ = std::make_unique<Stimme>(*this, plattform_.mikrofon, fs_);
  haken_.hoerZu = [this] { stimme_->hoerZu(); };
  haken_.hoerAuf = [this] { stimme_->hoerAuf(); };
  haken_.verwirf = [this] { stimme_->verwirf(); };
}

void Steuerung::mikro() {
  if (z.phase == Phase::hoert)
    hoerAuf();
  else
    hoerZu();
}

void Stimme::verwirf() {
  if (aufnahme_) aufnahme_->stoppe();
  loescheStill(orte.ton);
}

}  // namespace pelkon
