// Attributes and actions of an element as the accessibility interface reads, writes and performs them.
#include "platform/sim/desktop.h"

#include <unicode/unistr.h>

#include <algorithm>

#include "platform/attributname.h"
#include "platform/rolle.h"

namespace pelkon {

namespace {

// Counts UTF-16 code units rather than bytes: "ä" is two bytes in UTF-8 but one unit, and an emoji
// outside the basic plane is four bytes and two units.
int64_t utf16(const std::string& s) { return icu::UnicodeString::fromUTF8(s).length(); }

}  // namespace

// Answers in a fixed order: the stored attribute, then what is computed for any element, then
// either the application's answers or those of an ordinary element. It takes no lock, so the
// caller must hold it, as attribut does.
int SimElement::liesAttr(Attribut a, Wert& wert) {
  wert = {};
  if (auto it = attribute_.find(a); it != attribute_.end()) {
    if (std::holds_alternative<std::monostate>(it->second)) return status::keinWert;
    wert = it->second;
    return status::ok;
  }
  auto liste = [](const std::vector<std::shared_ptr<SimElement>>& v) {
    std::vector<Element> r;
    for (auto& k : v) r.push_back(k);
    return r;
  };
  auto element = [&wert](SimElement* e) {
    if (!e) return status::keinWert;
    wert = e->handle();
    return status::ok;
  };
  switch (a) {
    case Attribut::rolle:
      wert = rolle_;
      return status::ok;
    case Attribut::kinder:
      wert = liste(kinder_);
      return status::ok;
    case Attribut::eltern:
      return element(eltern_);
    case Attribut::position:
      // Without a frame the break leads on to the later switches, which do not know position or
      // size, so the result is nichtUnterstuetzt.
      if (!rahmen_) break;
      wert = Punkt{rahmen_->x, rahmen_->y};
      return status::ok;
    case Attribut::groesse:
      if (!rahmen_) break;
      wert = Groesse{rahmen_->breite, rahmen_->hoehe};
      return status::ok;
    default:
      break;
  }
  // An application element returns here, so the focus and selection cases below are never computed
  // for it.
  if (rolleAusAx(rolle_) == Rolle::anwendung) return liesAnwendung(a, wert);
  switch (a) {
    case Attribut::fokussiert:
      wert = programm_ && programm_->fokus() == this;
      return status::ok;
    case Attribut::ausgewaehlt:
      // Selection is readable only where it has been allowed with erlaube, as zeile does for rows.
      if (!erlaubt_.contains(a)) break;
      wert = ausgewaehlt_;
      return status::ok;
    case Attribut::auswahlBereich:
      if (!nimmtTasten_ && !erlaubt_.contains(a)) break;
      wert = auswahl_;
      return status::ok;
    default:
      break;
  }
  return status::nichtUnterstuetzt;
}

int SimElement::liesAnwendung(Attribut a, Wert& wert) {
  if (!programm_) return status::nichtUnterstuetzt;
  auto element = [&wert](SimElement* e) {
    if (!e) return status::keinWert;
    wert = e->handle();
    return status::ok;
  };
  auto fenster = programm_->fensterListe();
  auto erstes = fenster.empty() ? nullptr : fenster.front();
  switch (a) {
    case Attribut::titel:
      wert = programm_->name_;
      return status::ok;
    case Attribut::fenster: {
      std::vector<Element> r;
      for (auto* f : fenster) r.push_back(f->handle());
      wert = r;
      return status::ok;
    }
    case Attribut::fokusFenster:
      // The flag separates "never chosen", which yields the first window, from "chosen as none",
      // where a null pointer yields keinWert even though windows exist.
      return element(programm_->fokusFensterGesetzt_ ? programm_->fokusFenster_ : erstes);
    case Attribut::hauptFenster:
      return element(programm_->hauptFensterGesetzt_ ? programm_->hauptFenster_ : erstes);
    case Attribut::menueLeiste:
      return element(programm_->menueleiste_);
    case Attribut::fokusElement:
      return element(programm_->fokus());
    default:
      return status::nichtUnterstuetzt;
  }
}

int SimElement::schreibAttr(Attribut a, const Wert& wert) {
  // Handled before the permission check, so this attribute needs no erlaube on an application, and
  // the written value is not looked at.
  if (a == Attribut::selbstGebaut && rolle_ == "AXApplication") {
    if (programm_) programm_->manuell_ = true;
    return status::ok;
  }
  if (!erlaubt_.contains(a)) return status::fehler;
  switch (a) {
    case Attribut::fokussiert: {
      auto* b = std::get_if<bool>(&wert);
      if (!b || !programm_) return status::fehler;
      if (*b) {
        // A weak reference, so holding the focus does not keep an element alive.
        programm_->fokus_ = weak_from_this();
        // With the option on and the text "Hallo" the selection becomes {0, 5}; with it off the
        // earlier selection stays.
        auswahl_ = fokusMarkiertAlles_ ? Bereich{0, utf16(textWert())} : auswahl_;
      } else if (programm_->fokus() == this) {
        programm_->fokus_.reset();
      }
      return status::ok;
    }
    case Attribut::ausgewaehlt: {
      auto* b = std::get_if<bool>(&wert);
      if (!b) return status::fehler;
      ausgewaehlt_ = *b;
      return status::ok;
    }
    case Attribut::auswahlBereich: {
      auto* b = std::get_if<Bereich>(&wert);
      if (!b) return status::fehler;
      int64_t n = utf16(textWert());
      // The start is clamped first because the room left for the length depends on it. For
      // "Hallo", a request of {3, 10} gives ort 3 and length 2; a start of 9 becomes 5 with length
      // 0.
      int64_t ort = std::clamp<int64_t>(b->ort, 0, n);
      auswahl_ = {ort, std::clamp<int64_t>(b->laenge, 0, n - ort)};
      return status::ok;
    }
    case Attribut::ausgewaehlterText: {
      auto* t = std::get_if<std::string>(&wert);
      if (!t) return status::fehler;
      ersetzeAuswahl(*t);
      return status::ok;
    }
    case Attribut::wert:
      // Other types are refused before anything is stored or counted.
      if (!std::holds_alternative<std::string>(wert) && !std::holds_alternative<Zahl>(wert)) return status::fehler;
      attribute_[a] = wert;
      ++wertGesetzt_;
      // The new value must be stored by now, since textWert reads it back. The caret goes to the
      // end of the text; a Zahl has no text, so the caret is {0, 0} and the hook receives "".
      auswahl_ = {utf16(textWert()), 0};
      if (beiWert_) beiWert_(textWert());
      return status::ok;
    default:
      // Stored as given, whatever its type; from then on liesAttr returns it ahead of any computed
      // answer.
      attribute_[a] = wert;
      return status::ok;
  }
}

// The same lookup as wert() but without taking the lock, for callers that already hold it.
std::string SimElement::textWert() const {
  auto it = attribute_.find(Attribut::wert);
  if (it == attribute_.end()) return {};
  auto* s = std::get_if<std::string>(&it->second);
  return s ? *s : std::string();
}

int SimElement::tue(Handlung h) {
  auto it = aktionen_.find(h);
  if (it == aktionen_.end()) return status::fehler;
  // Counted before the hook runs, so the hook sees its own press. The count also rises when
  // `antwort` is an error, but not when the action is missing.
  if (h == Handlung::druecken) ++gedrueckt_;
  // Copy: the hook may replace the action.
  auto a = it->second;
  if (a.wirkung) a.wirkung();
  return a.antwort;
}

}  // namespace pelkon
