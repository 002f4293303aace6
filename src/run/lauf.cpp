#include "run/lauf.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "protocol/fehler.h"
#include "protocol/lies.h"
#include "rules/heikel.h"
#include "rules/text.h"

namespace pelkon {

namespace {

using namespace std::chrono_literals;

// Goals that ask where or how something is done: they may have a ring drawn beside other actions.
const std::string woWie = "\\b(wo|wie (geht|mach|kann|stell|änder|find|bekomm|füg|druck|speicher)|zeig)";
const std::string eskalationsFrage =
    "Allein komme ich hier nicht weiter. Soll Claude übernehmen? Der Text aus dem Fenster geht dann an Claude.";

// Claude, the stronger model, is borne longer; the local model offers the hand-over instead.
Ausdauer ausdauerVon(const Denker& d) { return d.art() == Denkart::claude ? claudeAusdauer : lokaleAusdauer; }

// White space of any kind counts: a goal pasted with its line break is still only an opening request.
bool istSatzRand(char32_t c) { return text::istLeerzeichen(c) || c == U'.' || c == U'!'; }

// The program name of a goal that only asks to open a program, or none.
std::optional<std::string> oeffnenName(const std::string& ziel) {
  static const auto [anfang, auf] = [] {
    UErrorCode f = U_ZERO_ERROR;
    auto v = std::shared_ptr<icu::RegexPattern>(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8("^(öffne|öffnen|starte|open|mach)( mal| bitte| mir| das| die| den| programm| app)* "),
        0, f));
    auto a = std::shared_ptr<icu::RegexPattern>(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(" auf$"), 0, f));
    if (U_FAILURE(f)) std::terminate();
    return std::pair{v, a};
  }();
  // "Öffne bitte Safari." becomes "öffne bitte safari" and yields "safari"; "mach Mail auf" yields
  // "mail". A verb alone lacks the blank the pattern ends with and gives none.
  const icu::UnicodeString satz = icu::UnicodeString::fromUTF8(text::trimme(text::klein(ziel), istSatzRand));
  UErrorCode f = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(anfang->matcher(satz, f));
  if (U_FAILURE(f) || !m->lookingAt(f) || U_FAILURE(f)) return std::nullopt;
  const icu::UnicodeString rest(satz, m->end(f));
  std::unique_ptr<icu::RegexMatcher> ende(auf->matcher(rest, f));
  if (U_FAILURE(f)) return std::nullopt;
  icu::UnicodeString name = ende->replaceFirst(icu::UnicodeString(), f);
  if (U_FAILURE(f)) return std::nullopt;
  std::string r;
  name.toUTF8String(r);
  return r;
}

}  // namespace

Lauf::Lauf(Plattform& plattform, const Katalog& katalog, std::string ziel, Denkerwahl wahl,
           std::optional<Programm> app)
    // One line of plain text, whoever passed it on: a goal never writes lines of its own into the step message.
    : ziel(text::klartext(ziel)),
      zeigenErlaubt_(passt(woWie, this->ziel)),
      geduld_(ausdauerVon(*wahl.anfang)),
      app(std::move(app)),
      plattform_(plattform),
      katalog_(katalog),
      denker(std::move(wahl.anfang)),
      uebergabe_(std::move(wahl.uebergabe)) {}

void Lauf::stopp() {
  std::shared_ptr<Denker> d;
  {
    std::lock_guard lock(schloss);
    // Flag and client are handled under one lock to pair with eskaliere: either it sees aus and
    // creates no client, or the new client is the one stopped here.
    aus = true;
    d = denker;
  }
  // Outside the lock: ending a scripted or real request must not wait for the run thread.
  if (d) d->stopp();
}

bool Lauf::gestoppt() const {
  std::lock_guard lock(schloss);
  return aus;
}

std::optional<Programm> Lauf::programm() const {
  std::lock_guard lock(schloss);
  return app;
}

void Lauf::setzeProgramm(const Programm& neu) {
  std::lock_guard lock(schloss);
  app = neu;
}

Programm Lauf::auffrischen(const Programm& programm) {
  auto frisch = plattform_.arbeitsplatz.programmVon(programm.pid);
  if (!frisch) return programm;
  std::vector<std::string> alte = programm.weitereNamen;
  alte.insert(alte.begin(), programm.name);
  for (auto& n : alte)
    if (!n.empty() && n != frisch->name && std::find(frisch->weitereNamen.begin(), frisch->weitereNamen.end(), n) ==
                                               frisch->weitereNamen.end())
      frisch->weitereNamen.push_back(n);
  if (frisch->name.empty()) frisch->name = programm.name;
  for (const auto& a : programm.arten)
    if (std::find(frisch->arten.begin(), frisch->arten.end(), a) == frisch->arten.end()) frisch->arten.push_back(a);
  setzeProgramm(*frisch);
  return *frisch;
}

std::shared_ptr<Denker> Lauf::jetzigerDenker() const {
  std::lock_guard lock(schloss);
  return denker;
}

std::optional<std::string> Lauf::sofort() {
  const auto name = oeffnenName(ziel);
  if (!name) return std::nullopt;
  const auto ort = katalog_.finde(*name);
  if (!ort) return std::nullopt;
  bool genannt = false;
  for (const auto& e : katalog_.programme()) {
    if (e.url != *ort) continue;
    for (const auto& n : e.namen)
      if (text::nfc(text::klein(n)) == text::nfc(*name)) genannt = true;
  }
  if (!genannt) return std::nullopt;
  const Ergebnis e = tue(Aktion{Aktionstyp::oeffnen, *name}, nullptr);
  beantwortet_ = e.ok();
  return e.ok() ? std::string("Ist offen.") : e.text;
}

bool Lauf::eskaliere() {
  if (!geduld_.ausdauer.uebergabe || !uebergabe_) return false;
  if (!bestaetige(eskalationsFrage)) return false;
  std::lock_guard lock(schloss);
  if (aus) return false;
  denker = std::exchange(uebergabe_, nullptr)();
  geduld_ = Geduld(ausdauerVon(*denker));
  return true;
}

std::optional<std::string> Lauf::gibAuf(std::string_view text) {
  if (eskaliere()) return std::nullopt;
  return gestoppt() ? gestopptText : std::string(text);
}

void Lauf::merke(std::string zeile) {
  verlauf_.push_back(zeile);
  schrittGemacht(zeile);
}

std::string Lauf::los() {
  // Whatever way the run ends, its model client ends with it.
  struct Schluss {
    Lauf& lauf;
    ~Schluss() {
      if (auto d = lauf.jetzigerDenker()) d->schluss();
    }
  } schluss{*this};

  if (auto text = sofort()) {
    if (!gestoppt()) return *text;
    beantwortet_ = false;
    return gestopptText;
  }
  for (int nummer = 1;; ++nummer) {
    const Schritt s = schritt(nummer);
    if (s.ende) return *s.ende;
    if (auto ende = befolge(nummer, s)) return *ende;
    if (nummer == hoechsteSchritte)
      return "Nach 12 Schritten gestoppt. Bis hierhin: " + (verlauf_.empty() ? "" : verlauf_.back());
  }
}

Lauf::Schritt Lauf::schritt(int nummer) {
  Schritt s;
  if (gestoppt()) {
    s.ende = gestopptText;
    return s;
  }
  std::string liste = "Kein Programm aktiv.";
  if (const auto programm = this->programm()) {
    // Read afresh every step: a program may have taken a blocked name since the last one.
    s.bild.emplace(plattform_, auffrischen(*programm));
    liste = s.bild->beschreibung(ziel);
  }
  const std::string prompt = frage(katalog_, plattform_.uhr.datum(), ziel, liste, verlauf_);
  melde(nummer == 1 ? "Schaut hin …" : "Überlegt …");
  // Reading the window takes a while; a stop meanwhile must keep its text from going out.
  if (!gestoppt()) {
    try {
      s.antwort = jetzigerDenker()->frage(prompt);
    } catch (const Fehler& e) {
      s.ende = e.text();
    } catch (const std::exception& e) {
      s.ende = e.what();
    }
  }
  if (gestoppt()) s.ende = gestopptText;
  if (!s.ende) s.aktionen = lies(s.antwort);
  return s;
}

std::optional<std::string> Lauf::befolge(int nummer, const Schritt& s) {
  const Urteil urteil = geduld_.stau.beurteile(s.antwort, s.aktionen.has_value());
  if (!s.aktionen) merke("Antwort war unlesbar");
  switch (urteil.zug) {
    case Zug::aufgeben: return gibAuf(urteil.text);
    case Zug::auslassen: return std::nullopt;
    case Zug::ausfuehren: break;
  }
  return fuehreAus(nummer, *s.aktionen, s.bild ? &*s.bild : nullptr);
}

std::optional<std::string> Lauf::fuehreAus(int nummer, const std::vector<Aktion>& aktionen, const Bild* bild) {
  for (const Aktion& a : aktionen) {
    // A ring beside other actions only where the goal asks where or how; alone in its reply it always runs.
    if (!zeigenErlaubt_ && a.typ == Aktionstyp::zeigen && aktionen.size() > 1) continue;
    if (gestoppt()) return gestopptText;
    if (a.art().antwortet) {
      beantwortet_ = true;
      return a.text.empty() ? std::string("Fertig.") : a.text;
    }

    beobachtung_ = bild ? plattform_.zugang.beobachte(bild->pid) : nullptr;
    const Ergebnis e = tue(a, bild);
    if (gestoppt()) return gestopptText;
    merke(std::to_string(nummer) + ". " + e.text);
    if (e.ausgang == Ausgang::abgelehnt) return "Nicht gemacht, du hast abgelehnt.";
    // An explanation-less ring still needs a final text the user can read.
    if (a.typ == Aktionstyp::zeigen && e.ok()) {
      beantwortet_ = true;
      return a.text.empty() ? e.text : a.text;
    }
    if (geduld_.fehlschlaege.zaehle(e.ok(), e.ok() && wiederholt(verlauf_, e.text)))
      return gibAuf("Das klappt hier nicht. Zuletzt: " + e.text + ".");
    if (e.ok()) ruhe(160ms);
    beobachtung_.reset();
    if (e.ausgang != Ausgang::erledigt) break;
  }
  return std::nullopt;
}

}  // namespace pelkon
