#include "shell/steuerung.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "model/heim.h"
#include "model/lokal.h"
#include "protocol/fehler.h"
#include "rules/gesperrt.h"
#include "rules/text.h"
#include "shell/stimme.h"

namespace pelkon {

namespace {

using namespace std::chrono_literals;

constexpr double ringAbstand = 6, ringLinie = 3, ringRadius = 14, ringBreitAb = 2200;
constexpr int hohePrioritaet = 90;
const std::string waylandHinweis =
    "Unter Wayland darf Pelkon Alt+Umschalt+Leertaste nicht selbst belegen. Lege in den Tastatureinstellungen "
    "deiner Arbeitsumgebung ein eigenes Tastenkürzel Alt+Umschalt+Leertaste an, das „pelkon --zeigen“ ausführt.";

const std::string belegtHinweis =
    "Alt+Umschalt+Leertaste gehört schon einem anderen Programm. Die Leiste öffnet dann „pelkon --zeigen“, "
    "auch als eigenes Tastenkürzel in den Tastatureinstellungen.";
const std::string zugangHinweis =
    "Die Bedienungshilfen sind ausgeschaltet, so kann Pelkon keine Programme lesen. Öffne die Leiste, "
    "dort schaltest du sie ein.";

// The left and top edges belong to the rectangle, the right and bottom ones do not: with x 10 and
// breite 5, 14 is inside and 15 outside.
bool innen(const Rechteck& r, Punkt p) {
  return p.x >= r.x && p.x < r.x + r.breite && p.y >= r.y && p.y < r.y + r.hoehe;
}

bool ueberlappt(const Rechteck& a, const Rechteck& b) {
  return a.x < b.x + b.breite && b.x < a.x + a.breite && a.y < b.y + b.hoehe && b.y < a.y + a.hoehe;
}

}  // namespace

Steuerung::Steuerung(Plattform& plattform, const Katalog& katalog, Fenstersystem& fenster, Kuerzel* kuerzel,
                     Haken haken)
    : plattform_(plattform),
      fs_(fenster),
      kuerzel_(kuerzel),
      haken_(std::move(haken)),
      aktivierer_(plattform.arbeitsplatz),
      laeufe_(
          plattform, katalog, [&fenster](std::function<void()> a) { fenster.post(std::move(a)); },
          Laufsteuerung::Anzeige{
              .melde = [this](const std::string& text) { z.meldung = text; },
              .schritt =
                  [this](const std::string& zeile) {
                    auto schritte = z.schritte();
                    schritte.push_back(zeile);
                    z.schritte = std::move(schritte);
                  },
              .zeige = [this](const Rechteck& r, bool bleibt) { ringAn(r, bleibt); },
              .frage =
                  [this](const std::string& frage) {
                    z.meldung = frage;
                    z.phase = Zustand::Phase::fragt;
                    // Visible and answerable even when the bar was closed.
                    leisteNimmtTastatur();
                  },
              .ende = [this](const std::string& text, bool) { laufEnde(text); },
          },
          haken_.anschluss) {
  if (!haken_.mitClaude) haken_.mitClaude = [] { return mitClaude(); };
  if (!haken_.vorwaermen) haken_.vorwaermen = [] { LokalerDenker::vorwaermen(); };
  if (!haken_.log) haken_.log = [](const std::string& zeile) { std::fprintf(stderr, "%s\n", zeile.c_str()); };
  if (!haken_.mitteile) haken_.mitteile = [](const std::string&) {};
  if (!haken_.hoerZu && !haken_.hoerAuf && !haken_.verwirf) stimmeEinrichten();
}

Steuerung::~Steuerung() = default;

void Steuerung::gestartet(bool zeigen) {
  fenster_ = fs_.leiste(panelGroesse);
  const std::weak_ptr<bool> lebt = lebt_;
  // Every change of size re-places the bar, so it grows upwards from its place.
  fenster_->beiGroesse([this, lebt] {
    if (lebt.lock()) platz();
  });
  // The key source may call from any thread; the work belongs to the main thread.
  const auto aufHaupt = [this, lebt](void (Steuerung::*tun)()) {
    return [this, lebt, tun] {
      fs_.post([this, lebt, tun] {
        if (lebt.lock()) (this->*tun)();
      });
    };
  };
  // Started by the session, nobody reads standard error: what the user must know comes as a notification.
  if (kuerzel_) {
    if (!kuerzel_->global()) {
      haken_.log(waylandHinweis);
      haken_.mitteile(waylandHinweis);
    } else {
      kuerzelOk_ = kuerzel_->melde(aufHaupt(&Steuerung::kuerzelAn), aufHaupt(&Steuerung::kuerzelAus));
      if (!kuerzelOk_) {
        haken_.log("Tastenkürzel belegt");
        haken_.mitteile("Tastenkürzel belegt. " + belegtHinweis);
      }
    }
    esc_.emplace(*kuerzel_, [this, lebt] {
      fs_.post([this, lebt] {
        if (lebt.lock() && laeuft()) stopp();
      });
    });
  }
  if (!plattform_.zugang.vertraut()) haken_.mitteile(zugangHinweis);
  fs_.statusSymbol(
      [this, lebt] {
        if (lebt.lock()) oeffne();
      },
      [this, lebt] {
        if (lebt.lock()) beenden();
      });
  if (zeigen) oeffne();
}

void Steuerung::wiederGeoeffnet() { oeffne(); }

void Steuerung::beenden() {
  stopp();
  zu();
  fs_.beende(0);
}

void Steuerung::oeffne() {
  if (!fenster_) return;
  // Asked to open during a run (a later start of the program): the bar shows the run as it stands, a
  // waiting question included, and nothing of it is dropped.
  if (laeuft()) {
    platz();
    leisteNimmtTastatur();
    return;
  }
  // The bar itself in front (a second press, a reopen) keeps the program it was opened for.
  const auto vorne = plattform_.arbeitsplatz.vorne();
  if (!vorne)
    ziel_.reset();
  else if (vorne->pid != getpid())
    ziel_ = vorne;
  schliessen_.clear();

  z.text = "";
  z.meldung = "";
  z.phase = Zustand::Phase::eingabe;
  z.programm = ziel_ && !istGesperrt(*ziel_) ? ziel_->name : "";
  z.rechtFehlt = !plattform_.zugang.vertraut();

  platz();
  leisteNimmtTastatur();
  if (!haken_.mitClaude()) haken_.vorwaermen();
}

void Steuerung::zu() {
  ringAus();
  versteckeLeiste();
}

void Steuerung::versteckeLeiste() {
  if (z.phase == Zustand::Phase::hoert) {
    if (haken_.verwirf) haken_.verwirf();
    z.phase = Zustand::Phase::eingabe;
  }
  if (fenster_) fenster_->verstecke();
}

void Steuerung::esc() {
  // The question is checked first because the asking run still counts as running: Esc then answers
  // no instead of stopping it.
  if (z.phase == Zustand::Phase::fragt)
    antwort(false);
  else if (laeuft())
    stopp();
  else
    zu();
}

void Steuerung::platz() {
  if (!fenster_) return;
  const auto schirme = fs_.bildschirme();
  if (schirme.empty()) return;
  const Rechteck& sichtbar = schirme.front().sichtbar;
  const Rechteck r = fenster_->rahmen();
  // Centred, its bottom edge 40 above the visible bottom; a taller bar grows upwards. While a ring shows an
  // element it would cover, it stands as far from the top instead.
  const double y = obenFuerRing_ ? sichtbar.y + abstandUnten : sichtbar.y + sichtbar.hoehe - abstandUnten - r.hoehe;
  fenster_->setzeUrsprung({sichtbar.x + sichtbar.breite / 2 - r.breite / 2, y});
}

void Steuerung::rechtHolen() {
  plattform_.zugang.umVertrauenBitten();
  // Asking again replaces the timer, so one poll remains; it stops itself at the first tick that
  // finds the access granted.
  uhr_.reset();
  const std::weak_ptr<bool> lebt = lebt_;
  uhr_ = fs_.immer(rechtTakt, [this, lebt] {
    if (!lebt.lock() || !plattform_.zugang.vertraut()) return;
    z.rechtFehlt = false;
    uhr_->stopp();
  });
}

void Steuerung::start() {
  const std::string goal = Laufsteuerung::bereinigt(z.text);
  if (goal.empty() || laeuft()) return;
  if (!plattform_.zugang.vertraut()) {
    z.rechtFehlt = true;
    return;
  }
  if (!laeufe_.start(goal, haken_.mitClaude(), ziel_)) return;
  if (kuerzel_) kuerzel_->laufAktiv(true);
  // The last run's steps move back one place; the goal joins the session's goals, a repetition once.
  z.vorige = z.schritte();
  z.schritte = {goal};
  auto ziele = z.ziele();
  std::erase(ziele, goal);
  ziele.push_back(goal);
  if (ziele.size() > gemerkteZiele) ziele.erase(ziele.begin());
  z.ziele = std::move(ziele);
  z.phase = Zustand::Phase::arbeitet;
  z.meldung = "Schaut hin …";
  // The keyboard goes back to the program the run works in.
  if (fenster_) fenster_->gibKeyAb();
  aktiviereZiel();
}

void Steuerung::antwort(bool ja) {
  // Only stores the answer. The worker keeps waiting until weiter is called, which aktiviereZiel()
  // arranges after the activation, or at once without a target.
  auto weiter = laeufe_.nimmAntwort(ja);
  if (!weiter) return;
  z.phase = Zustand::Phase::arbeitet;
  z.meldung = ja ? "Macht weiter …" : "Abgelehnt";
  // The run may have opened another program since the bar opened; that one gets the keyboard back,
  // before the run goes on typing.
  if (auto jetzt = laeufe_.programm()) ziel_ = jetzt;
  if (fenster_) fenster_->gibKeyAb();
  aktiviereZiel(std::move(weiter));
}

void Steuerung::stopp() {
  if (!laeufe_.stopp()) return;
  if (kuerzel_) kuerzel_->laufAktiv(false);
  ringAus();
  z.phase = Zustand::Phase::fertig;
  z.meldung = gestopptText;
  vergeht(gestopptText);
}

void Steuerung::laufEnde(const std::string& text) {
  if (kuerzel_) kuerzel_->laufAktiv(false);
  z.phase = Zustand::Phase::fertig;
  z.meldung = text;
  fs_.ansage(text, hohePrioritaet);
  vergeht(text);
}

void Steuerung::vergeht(const std::string& text) {
  // A long answer stays until the user closes the bar.
  if (text::laenge(text) > kurzeMeldung) return;
  const std::weak_ptr<bool> lebt = lebt_;
  schliessen_.push_back(fs_.einmal(schliessenNach, [this, lebt, text] {
    if (!lebt.lock() || !fenster_) return;
    if (z.phase != Zustand::Phase::fertig || z.meldung() != text) return;
    if (const auto p = fs_.zeiger(); p && innen(fenster_->rahmen(), *p)) return;
    // The ring of a short explanation keeps its own lifetime.
    versteckeLeiste();
  }));
}

void Steuerung::aktiviereZiel(std::function<void()> danach) {
  if (!ziel_) {
    if (danach) danach();
    return;
  }
  tastaturBeiLeiste_ = false;
  // If this change is number 5 and the bar takes the keyboard meanwhile, the counter is 6 and the
  // flag true, so the bar gets it back. Had another activation followed, the flag would be false
  // and the bar would leave the keyboard alone.
  const uint64_t wechsel = ++tastaturWechsel_;
  const std::weak_ptr<bool> lebt = lebt_;
  aktivierer_.aktiviere(*ziel_, [this, lebt, wechsel, danach = std::move(danach)] {
    // Called on the worker rather than posted, so a waiting run does not depend on the main thread
    // to go on.
    if (danach) danach();
    // The bar took the keyboard while the program was being activated (a question came): it gets it back.
    fs_.post([this, lebt, wechsel] {
      if (lebt.lock() && wechsel != tastaturWechsel_ && tastaturBeiLeiste_ && fenster_ && fenster_->sichtbar())
        fenster_->machKey();
    });
  });
}

void Steuerung::leisteNimmtTastatur() {
  if (!fenster_) return;
  // Drops activations not yet begun. One in progress can still take the keyboard, which the
  // callback in aktiviereZiel() then corrects.
  aktivierer_.vergiss();
  tastaturBeiLeiste_ = true;
  ++tastaturWechsel_;
  fenster_->machKey();
}

// The order decides what a press means: stop a run, even one that is asking, else end a recording,
// else hide the visible bar, else open it. Only a press that opens starts the hold timer.
void Steuerung::kuerzelAn() {
  if (laeuft()) {
    stopp();
    return;
  }
  if (z.phase == Zustand::Phase::hoert) {
    hoerAuf();
    return;
  }
  if (fenster_ && fenster_->sichtbar()) {
    zu();
    return;
  }
  oeffne();
  // Each press is told apart from every other, even two within the same instant.
  const uint64_t druck = ++druecke_;
  unten_ = druck;
  halten_ = fs_.einmal(haltenAb, [this, druck] {
    // If press 1 is released and press 2 follows before the first timer fires, unten_ holds 2, so
    // the timer of press 1 starts no recording.
    if (unten_ != druck || !fenster_ || !fenster_->sichtbar() || z.phase != Zustand::Phase::eingabe) return;
    hoerZu();
  });
}

void Steuerung::kuerzelAus() {
  // Releasing before the timer fires leaves the bar open for typing; releasing later ends the
  // recording.
  unten_.reset();
  if (z.phase == Zustand::Phase::hoert) hoerAuf();
}

void Steuerung::ringAn(const Rechteck& rechteck, bool bleibt) {
  if (ringWeg_) ringWeg_->stopp();
  if (ring_) ring_->verstecke();
  if (fs_.bildschirme().empty()) return;
  if (rechteck.breite >= ringBreitAb) return;
  const Rechteck rahmen{rechteck.x - ringAbstand, rechteck.y - ringAbstand, rechteck.breite + 2 * ringAbstand,
                        rechteck.hoehe + 2 * ringAbstand};
  // An element under the bar is not hidden by it: the bar moves to the top while its ring shows.
  if (fenster_ && fenster_->sichtbar() && ueberlappt(fenster_->rahmen(), rahmen)) {
    obenFuerRing_ = true;
    platz();
  }
  ring_ = fs_.ring(rahmen, std::min(rahmen.hoehe / 2, ringRadius), ringLinie);
  const std::weak_ptr<bool> lebt = lebt_;
  ringWeg_ = fs_.einmal(bleibt ? ringLang : ringKurz, [this, lebt] {
    if (lebt.lock()) ringAus();
  });
}

void Steuerung::ringAus() {
  if (ringWeg_) ringWeg_->stopp();
  if (ring_) ring_->verstecke();
  ring_.reset();
  if (obenFuerRing_) {
    obenFuerRing_ = false;
    platz();
  }
}

void Steuerung::hoerZu() {
  if (haken_.hoerZu) haken_.hoerZu();
}

void Steuerung::hoerAuf() {
  if (haken_.hoerAuf) haken_.hoerAuf();
}

}  // namespace pelkon
