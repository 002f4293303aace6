#include "platform/sim/desktop.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace pelkon {

namespace {

using Sperre = std::lock_guard<std::recursive_mutex>;

bool enthaelt(const Rechteck& r, Punkt p) {
  return r.breite > 0 && r.hoehe > 0 && p.x >= r.x && p.x < r.x + r.breite && p.y >= r.y && p.y < r.y + r.hoehe;
}

int64_t utf16(const std::string& s) { return icu::UnicodeString::fromUTF8(s).length(); }

std::string utf8(const icu::UnicodeString& u) {
  std::string s;
  u.toUTF8String(s);
  return s;
}

// What the keys 0–50 produce without modifiers; an empty text is a dead key or no key at all.
const std::array<const char*, 51>& usTasten() {
  static const std::array<const char*, 51> t = {
      "a", "s", "d", "f", "h", "g", "z", "x", "c", "v", "",  "b", "q",  "w", "e",  "r", "y",
      "t", "1", "2", "3", "4", "6", "5", "=", "9", "7", "-", "8", "0",  "]", "o",  "u", "[",
      "i", "p", "\r", "l", "j", "'", "k", ";", "\\", ",", "/", "n", "m", ".", "\t", " ", "`"};
  return t;
}

const std::array<const char*, 51>& deutscheTasten() {
  static const std::array<const char*, 51> t = [] {
    auto d = usTasten();
    d[6] = "y";
    d[16] = "z";
    d[24] = "";  // dead acute
    d[27] = "ß";
    d[30] = "+";
    d[33] = "ü";
    d[39] = "ä";
    d[41] = "ö";
    d[42] = "#";
    d[44] = "-";
    d[50] = "<";
    d[10] = "";  // dead circumflex
    return d;
  }();
  return t;
}

}  // namespace

// ---------------------------------------------------------------- SimElement

SimElement::SimElement(SimDesktop& desktop, SimProgramm* programm, std::string rolle)
    : desktop_(desktop), programm_(programm), rolle_(std::move(rolle)) {}

Element SimElement::handle() { return shared_from_this(); }

SimElement& SimElement::neuesKind(const std::string& rolle, Rechteck r) {
  Sperre l(desktop_.schloss_);
  auto k = std::make_shared<SimElement>(desktop_, programm_, rolle);
  k->eltern_ = this;
  k->rahmen_ = r;
  kinder_.push_back(k);
  return *k;
}

SimElement& SimElement::kind(const std::string& rolle, Rechteck rahmen, std::map<std::string, Wert> attribute) {
  Sperre l(desktop_.schloss_);
  auto& k = neuesKind(rolle, rahmen);
  for (auto& [name, wert] : attribute) k.attribute_[name] = std::move(wert);
  return k;
}

SimElement& SimElement::knopf(const std::string& titel, Rechteck rahmen) {
  return kind("AXButton", rahmen, {{"AXTitle", titel}, {"AXEnabled", true}}).aktion("AXPress");
}

namespace {
SimElement& textartig(SimElement& k, const std::string& titel) {
  if (!titel.empty()) k.setze("AXTitle", titel);
  return k.setze("AXValue", std::string())
      .setze("AXEnabled", true)
      .erlaube("AXFocused")
      .erlaube("AXValue")
      .erlaube("AXSelectedTextRange")
      .nimmtTasten(true)
      .fokusMarkiertAlles(true);
}
}  // namespace

SimElement& SimElement::feld(const std::string& titel, Rechteck rahmen) {
  return textartig(kind("AXTextField", rahmen), titel);
}
SimElement& SimElement::textfeld(const std::string& titel, Rechteck rahmen) {
  return textartig(kind("AXTextArea", rahmen), titel);
}
SimElement& SimElement::suchfeld(const std::string& titel, Rechteck rahmen) {
  return textartig(kind("AXSearchField", rahmen), titel);
}
SimElement& SimElement::passwort(const std::string& titel, Rechteck rahmen) {
  return textartig(kind("AXTextField", rahmen), titel).setze("AXSubrole", "AXSecureTextField");
}
SimElement& SimElement::text(const std::string& wert, Rechteck rahmen) {
  return kind("AXStaticText", rahmen, {{"AXValue", wert}});
}
SimElement& SimElement::ueberschrift(const std::string& wert, Rechteck rahmen) {
  return kind("AXHeading", rahmen, {{"AXValue", wert}});
}
SimElement& SimElement::schalter(const std::string& titel, Rechteck rahmen, bool an) {
  auto& k = kind("AXCheckBox", rahmen, {{"AXTitle", titel}, {"AXEnabled", true}, {"AXValue", Zahl{an ? 1.0 : 0.0}}});
  SimElement* s = &k;
  return k.erlaube("AXValue").aktion("AXPress", [s] {
    auto* z = std::get_if<Zahl>(&s->attribute_["AXValue"]);
    s->attribute_["AXValue"] = Zahl{z && z->wert != 0 ? 0.0 : 1.0};
  });
}
SimElement& SimElement::link(const std::string& titel, Rechteck rahmen) {
  return kind("AXLink", rahmen, {{"AXTitle", titel}, {"AXEnabled", true}}).aktion("AXPress");
}
SimElement& SimElement::zeile(Rechteck rahmen) { return kind("AXRow", rahmen).erlaube("AXSelected"); }
SimElement& SimElement::zelle(Rechteck rahmen) { return kind("AXCell", rahmen); }
SimElement& SimElement::gruppe(Rechteck rahmen) { return kind("AXGroup", rahmen); }

SimElement& SimElement::menue(const std::string& titel) {
  Sperre l(desktop_.schloss_);
  auto& punkt = kind("AXMenuBarItem", {}, {{"AXTitle", titel}, {"AXEnabled", true}});
  return punkt.kind("AXMenu");
}

SimElement& SimElement::eintrag(const std::string& titel, std::function<void()> wirkung) {
  return kind("AXMenuItem", {}, {{"AXTitle", titel}, {"AXEnabled", true}}).aktion("AXPress", std::move(wirkung));
}

SimElement& SimElement::untermenue(const std::string& titel) {
  Sperre l(desktop_.schloss_);
  auto& punkt = kind("AXMenuItem", {}, {{"AXTitle", titel}, {"AXEnabled", true}});
  return punkt.kind("AXMenu");
}

SimElement& SimElement::trenner() { return kind("AXMenuItem", {}, {{"AXTitle", std::string()}, {"AXEnabled", false}}); }

SimElement& SimElement::setze(const std::string& name, Wert wert) {
  Sperre l(desktop_.schloss_);
  attribute_[name] = std::move(wert);
  return *this;
}

SimElement& SimElement::entferneAttribut(const std::string& name) {
  Sperre l(desktop_.schloss_);
  attribute_.erase(name);
  return *this;
}

SimElement& SimElement::erlaube(const std::string& name) {
  Sperre l(desktop_.schloss_);
  erlaubt_.insert(name);
  return *this;
}

SimElement& SimElement::verbiete(const std::string& name) {
  Sperre l(desktop_.schloss_);
  erlaubt_.erase(name);
  return *this;
}

SimElement& SimElement::rahmen(Rechteck r) {
  Sperre l(desktop_.schloss_);
  rahmen_ = r;
  return *this;
}

SimElement& SimElement::aktion(const std::string& name, std::function<void()> wirkung, int antwort) {
  Sperre l(desktop_.schloss_);
  aktionen_[name] = {std::move(wirkung), antwort};
  return *this;
}

SimElement& SimElement::ohneAktion(const std::string& name) {
  Sperre l(desktop_.schloss_);
  aktionen_.erase(name);
  return *this;
}

SimElement& SimElement::beiKlick(std::function<void()> wirkung) {
  Sperre l(desktop_.schloss_);
  beiKlick_ = std::move(wirkung);
  return *this;
}

SimElement& SimElement::nimmtTasten(bool ja) {
  Sperre l(desktop_.schloss_);
  nimmtTasten_ = ja;
  return *this;
}

SimElement& SimElement::fokusMarkiertAlles(bool ja) {
  Sperre l(desktop_.schloss_);
  fokusMarkiertAlles_ = ja;
  return *this;
}

SimElement& SimElement::beiWert(std::function<void(const std::string&)> wirkung) {
  Sperre l(desktop_.schloss_);
  beiWert_ = std::move(wirkung);
  return *this;
}

void SimElement::markiereWeg() {
  weg_ = true;
  for (auto& k : kinder_) k->markiereWeg();
}

void SimElement::entferne() {
  Sperre l(desktop_.schloss_);
  if (weg_) return;
  markiereWeg();
  auto& stapel = desktop_.stapel_;
  std::erase_if(stapel, [](SimElement* f) { return f->weg_; });
  if (programm_) {
    if (programm_->fokusFenster_ && programm_->fokusFenster_->weg_) {
      programm_->fokusFenster_ = nullptr;
      programm_->fokusFensterGesetzt_ = false;
    }
    if (programm_->hauptFenster_ && programm_->hauptFenster_->weg_) {
      programm_->hauptFenster_ = nullptr;
      programm_->hauptFensterGesetzt_ = false;
    }
    if (programm_->menueleiste_ == this) programm_->menueleiste_ = nullptr;
  }
  if (eltern_) {
    auto& geschwister = eltern_->kinder_;
    auto it = std::find_if(geschwister.begin(), geschwister.end(), [this](auto& k) { return k.get() == this; });
    if (it != geschwister.end()) {
      desktop_.verwahre(*it);
      geschwister.erase(it);
    }
  }
}

std::string SimElement::rolle() const {
  Sperre l(desktop_.schloss_);
  return rolle_;
}

std::string SimElement::wert() const {
  Sperre l(desktop_.schloss_);
  auto it = attribute_.find("AXValue");
  if (it == attribute_.end()) return {};
  auto* s = std::get_if<std::string>(&it->second);
  return s ? *s : std::string();
}

std::optional<Wert> SimElement::attribut(const std::string& name) const {
  Sperre l(desktop_.schloss_);
  Wert w;
  if (const_cast<SimElement*>(this)->liesAttr(name, w) != status::ok) return std::nullopt;
  return w;
}

int SimElement::gedrueckt() const {
  Sperre l(desktop_.schloss_);
  return gedrueckt_;
}
int SimElement::geklickt() const {
  Sperre l(desktop_.schloss_);
  return geklickt_;
}
bool SimElement::fokussiert() const {
  Sperre l(desktop_.schloss_);
  return programm_ && programm_->fokus() == this;
}
bool SimElement::ausgewaehlt() const {
  Sperre l(desktop_.schloss_);
  return ausgewaehlt_;
}
Bereich SimElement::auswahl() const {
  Sperre l(desktop_.schloss_);
  return auswahl_;
}
int SimElement::wertGesetzt() const {
  Sperre l(desktop_.schloss_);
  return wertGesetzt_;
}
bool SimElement::weg() const {
  Sperre l(desktop_.schloss_);
  return weg_;
}
Rechteck SimElement::rahmen() const {
  Sperre l(desktop_.schloss_);
  return rahmen_.value_or(Rechteck{});
}
SimElement* SimElement::eltern() const {
  Sperre l(desktop_.schloss_);
  return eltern_;
}

int SimElement::liesAttr(const std::string& name, Wert& wert) {
  wert = {};
  if (auto it = attribute_.find(name); it != attribute_.end()) {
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
  if (name == "AXRole") {
    wert = rolle_;
    return status::ok;
  }
  if (name == "AXChildren") {
    wert = liste(kinder_);
    return status::ok;
  }
  if (name == "AXParent") return element(eltern_);
  if (rahmen_ && name == "AXPosition") {
    wert = Punkt{rahmen_->x, rahmen_->y};
    return status::ok;
  }
  if (rahmen_ && name == "AXSize") {
    wert = Groesse{rahmen_->breite, rahmen_->hoehe};
    return status::ok;
  }
  if (rolle_ == "AXApplication") {
    if (!programm_) return status::nichtUnterstuetzt;
    auto fenster = programm_->fensterListe();
    if (name == "AXTitle") {
      wert = programm_->name_;
      return status::ok;
    }
    if (name == "AXWindows") {
      std::vector<Element> r;
      for (auto* f : fenster) r.push_back(f->handle());
      wert = r;
      return status::ok;
    }
    if (name == "AXFocusedWindow")
      return element(programm_->fokusFensterGesetzt_ ? programm_->fokusFenster_
                                                     : (fenster.empty() ? nullptr : fenster.front()));
    if (name == "AXMainWindow")
      return element(programm_->hauptFensterGesetzt_ ? programm_->hauptFenster_
                                                     : (fenster.empty() ? nullptr : fenster.front()));
    if (name == "AXMenuBar") return element(programm_->menueleiste_);
    if (name == "AXFocusedUIElement") return element(programm_->fokus());
    return status::nichtUnterstuetzt;
  }
  if (name == "AXFocused") {
    wert = programm_ && programm_->fokus() == this;
    return status::ok;
  }
  if (name == "AXSelected" && erlaubt_.contains("AXSelected")) {
    wert = ausgewaehlt_;
    return status::ok;
  }
  if (name == "AXSelectedTextRange" && (nimmtTasten_ || erlaubt_.contains(name))) {
    wert = auswahl_;
    return status::ok;
  }
  return status::nichtUnterstuetzt;
}

int SimElement::schreibAttr(const std::string& name, const Wert& wert) {
  if (rolle_ == "AXApplication" && name == "AXManualAccessibility") {
    if (programm_) programm_->manuell_ = true;
    return status::ok;
  }
  if (!erlaubt_.contains(name)) return status::fehler;
  if (name == "AXFocused") {
    auto* b = std::get_if<bool>(&wert);
    if (!b || !programm_) return status::fehler;
    if (*b) {
      programm_->fokus_ = weak_from_this();
      auswahl_ = fokusMarkiertAlles_ ? Bereich{0, utf16(textWert())} : auswahl_;
    } else if (programm_->fokus() == this) {
      programm_->fokus_.reset();
    }
    return status::ok;
  }
  if (name == "AXSelected") {
    auto* b = std::get_if<bool>(&wert);
    if (!b) return status::fehler;
    ausgewaehlt_ = *b;
    return status::ok;
  }
  if (name == "AXSelectedTextRange") {
    auto* b = std::get_if<Bereich>(&wert);
    if (!b) return status::fehler;
    int64_t n = utf16(textWert());
    int64_t ort = std::clamp<int64_t>(b->ort, 0, n);
    auswahl_ = {ort, std::clamp<int64_t>(b->laenge, 0, n - ort)};
    return status::ok;
  }
  if (name == "AXValue") {
    if (!std::holds_alternative<std::string>(wert) && !std::holds_alternative<Zahl>(wert)) return status::fehler;
    attribute_["AXValue"] = wert;
    ++wertGesetzt_;
    auswahl_ = {utf16(textWert()), 0};
    if (beiWert_) beiWert_(textWert());
    return status::ok;
  }
  attribute_[name] = wert;
  return status::ok;
}

std::string SimElement::textWert() const {
  auto it = attribute_.find("AXValue");
  if (it == attribute_.end()) return {};
  auto* s = std::get_if<std::string>(&it->second);
  return s ? *s : std::string();
}

int SimElement::tue(const std::string& aktion) {
  auto it = aktionen_.find(aktion);
  if (it == aktionen_.end()) return status::fehler;
  if (aktion == "AXPress") ++gedrueckt_;
  // Copy: the hook may replace the action.
  auto a = it->second;
  if (a.wirkung) a.wirkung();
  return a.antwort;
}

void SimElement::ersetzeAuswahl(const std::string& text) {
  auto u = icu::UnicodeString::fromUTF8(textWert());
  int64_t ort = std::clamp<int64_t>(auswahl_.ort, 0, u.length());
  int64_t laenge = std::clamp<int64_t>(auswahl_.laenge, 0, u.length() - ort);
  auto neu = icu::UnicodeString::fromUTF8(text);
  u.replace(static_cast<int32_t>(ort), static_cast<int32_t>(laenge), neu);
  attribute_["AXValue"] = utf8(u);
  auswahl_ = {ort + neu.length(), 0};
  if (beiWert_) beiWert_(utf8(u));
}

void SimElement::loescheRueckwaerts() {
  auto u = icu::UnicodeString::fromUTF8(textWert());
  int32_t ort = static_cast<int32_t>(std::clamp<int64_t>(auswahl_.ort, 0, u.length()));
  int32_t laenge = static_cast<int32_t>(std::clamp<int64_t>(auswahl_.laenge, 0, u.length() - ort));
  if (laenge == 0) {
    if (ort == 0) return;
    int32_t vorher = u.moveIndex32(ort, -1);
    laenge = ort - vorher;
    ort = vorher;
  }
  u.remove(ort, laenge);
  attribute_["AXValue"] = utf8(u);
  auswahl_ = {ort, 0};
  if (beiWert_) beiWert_(utf8(u));
}

SimElement* SimElement::treffer(Punkt p) {
  for (auto it = kinder_.rbegin(); it != kinder_.rend(); ++it) {
    auto& k = *it;
    if (k->rahmen_ && enthaelt(*k->rahmen_, p)) return k->treffer(p);
  }
  return this;
}

// ---------------------------------------------------------------- SimProgramm

SimProgramm::SimProgramm(SimDesktop& desktop, std::string name, int32_t pid)
    : desktop_(desktop), name_(std::move(name)), pid_(pid) {
  app_ = std::make_shared<SimElement>(desktop, this, "AXApplication");
}

SimProgramm& SimProgramm::weitereNamen(std::vector<std::string> namen) {
  Sperre l(desktop_.schloss_);
  weitereNamen_ = std::move(namen);
  return *this;
}

Programm SimProgramm::programm() const {
  Sperre l(desktop_.schloss_);
  return Programm{pid_, name_, weitereNamen_};
}

SimElement& SimProgramm::fenster(const std::string& titel, Rechteck rahmen) {
  Sperre l(desktop_.schloss_);
  auto& f = app_->kind("AXWindow", rahmen, {{"AXTitle", titel}});
  desktop_.stapel_.push_back(&f);
  return f;
}

std::vector<SimElement*> SimProgramm::fensterListe() const {
  Sperre l(desktop_.schloss_);
  std::vector<SimElement*> r;
  for (auto& k : app_->kinder_)
    if (k->rolle_ == "AXWindow" && !k->weg_) r.push_back(k.get());
  return r;
}

SimProgramm& SimProgramm::fokusFenster(SimElement* fenster) {
  Sperre l(desktop_.schloss_);
  fokusFenster_ = fenster;
  fokusFensterGesetzt_ = true;
  return *this;
}

SimProgramm& SimProgramm::hauptFenster(SimElement* fenster) {
  Sperre l(desktop_.schloss_);
  hauptFenster_ = fenster;
  hauptFensterGesetzt_ = true;
  return *this;
}

SimElement& SimProgramm::menueleiste() {
  Sperre l(desktop_.schloss_);
  if (!menueleiste_) {
    menueleiste_ = &app_->kind("AXMenuBar");
    menueleiste_->menue("System").eintrag("Über dieses System");
  }
  return *menueleiste_;
}

SimElement* SimProgramm::fokus() const {
  Sperre l(desktop_.schloss_);
  auto f = fokus_.lock();
  return f && !f->weg_ ? f.get() : nullptr;
}

SimProgramm& SimProgramm::fokussiere(SimElement& el) {
  Sperre l(desktop_.schloss_);
  fokus_ = el.weak_from_this();
  return *this;
}

SimProgramm& SimProgramm::antwortetNicht(bool ja) {
  Sperre l(desktop_.schloss_);
  antwortetNicht_ = ja;
  return *this;
}

SimProgramm& SimProgramm::antwortzeit(std::chrono::milliseconds dauer) {
  Sperre l(desktop_.schloss_);
  antwortzeit_ = dauer;
  return *this;
}

void SimProgramm::beende() {
  Sperre l(desktop_.schloss_);
  if (!laeuft_) return;
  laeuft_ = false;
  std::erase_if(desktop_.stapel_, [this](SimElement* f) { return f->programm_ == this; });
  std::erase_if(desktop_.gestartet_, [this](auto& e) { return e.second == pid_; });
  if (desktop_.vorne_ == pid_)
    desktop_.vorne_ = desktop_.stapel_.empty() ? 0 : desktop_.stapel_.back()->programm_->pid_;
}

bool SimProgramm::laeuft() const {
  Sperre l(desktop_.schloss_);
  return laeuft_;
}

SimProgramm& SimProgramm::beiTaste(std::function<void(uint16_t, uint64_t)> wirkung) {
  Sperre l(desktop_.schloss_);
  beiTaste_ = std::move(wirkung);
  return *this;
}

Anfragen SimProgramm::anfragen() const {
  Sperre l(desktop_.schloss_);
  return anfragen_;
}

void SimProgramm::anfragenNullen() {
  Sperre l(desktop_.schloss_);
  anfragen_ = {};
}

double SimProgramm::zeitlimit() const {
  Sperre l(desktop_.schloss_);
  return zeitlimit_;
}

bool SimProgramm::manuellGesetzt() const {
  Sperre l(desktop_.schloss_);
  return manuell_;
}

// ---------------------------------------------------------------- SimDesktop

SimDesktop::SimDesktop(VirtuelleUhr& uhr) : uhr_(uhr) {}

SimDesktop::~SimDesktop() = default;

SimProgramm& SimDesktop::programm(const std::string& name, int32_t pid) {
  Sperre l(schloss_);
  if (pid == 0) {
    while (programmMitPid(naechstePid_)) ++naechstePid_;
    pid = naechstePid_++;
  }
  programme_.push_back(std::make_unique<SimProgramm>(*this, name, pid));
  if (vorne_ == 0) vorne_ = pid;
  return *programme_.back();
}

SimProgramm* SimDesktop::programmMitPid(int32_t pid) {
  Sperre l(schloss_);
  // The latest program with this pid: a restarted program replaces a quit one.
  for (auto it = programme_.rbegin(); it != programme_.rend(); ++it)
    if ((*it)->pid_ == pid) return it->get();
  return nullptr;
}

SimElement* SimDesktop::sim(const Element& el) { return dynamic_cast<SimElement*>(el.get()); }

void SimDesktop::nachOben(SimElement& fenster) {
  Sperre l(schloss_);
  auto it = std::find(stapel_.begin(), stapel_.end(), &fenster);
  if (it == stapel_.end()) return;
  stapel_.erase(it);
  stapel_.push_back(&fenster);
}

SimDesktop& SimDesktop::layout(Tastaturlayout l) {
  Sperre s(schloss_);
  layout_ = l;
  return *this;
}

SimDesktop& SimDesktop::installiere(const std::string& ort, Installation installation) {
  Sperre l(schloss_);
  installiert_[ort] = std::move(installation);
  return *this;
}

SimDesktop& SimDesktop::browser(std::optional<std::string> ort) {
  Sperre l(schloss_);
  browser_ = std::move(ort);
  return *this;
}

SimDesktop& SimDesktop::vertrauen(bool ja) {
  Sperre l(schloss_);
  vertraut_ = ja;
  return *this;
}

SimDesktop& SimDesktop::vertrauenNachBitte(bool ja) {
  Sperre l(schloss_);
  vertrauenNachBitte_ = ja;
  return *this;
}

SimDesktop& SimDesktop::tastenGrenze(std::optional<size_t> anzahl) {
  Sperre l(schloss_);
  tastenGrenze_ = anzahl;
  tastenAngenommen_ = 0;
  return *this;
}

SimDesktop& SimDesktop::zeigerLesbar(bool ja) {
  Sperre l(schloss_);
  zeigerLesbar_ = ja;
  return *this;
}

void SimDesktop::verwahre(std::shared_ptr<SimElement> el) { verwahrt_.push_back(std::move(el)); }

void SimDesktop::liefereAusstehende() {
  std::vector<std::shared_ptr<Ausstehend>> alle;
  {
    Sperre l(schloss_);
    alle.swap(ausstehend_);
  }
  for (auto& a : alle) {
    std::function<void()> f;
    {
      Sperre l(schloss_);
      f = std::exchange(a->liefern, {});
    }
    if (f) f();
  }
}

std::vector<TastenEreignis> SimDesktop::tasten() const {
  Sperre l(schloss_);
  return tasten_;
}

std::string SimDesktop::getippt(int32_t pid) const {
  Sperre l(schloss_);
  std::string r;
  for (auto& t : tasten_)
    if (t.pid == pid && t.runter && t.code == 0) r += t.text;
  return r;
}

std::vector<MausEreignis> SimDesktop::maeuse() const {
  Sperre l(schloss_);
  return maeuse_;
}
std::vector<Punkt> SimDesktop::zeigerWege() const {
  Sperre l(schloss_);
  return zeigerWege_;
}
std::vector<Oeffnung> SimDesktop::oeffnungen() const {
  Sperre l(schloss_);
  return oeffnungen_;
}
std::vector<int32_t> SimDesktop::aktivierungen() const {
  Sperre l(schloss_);
  return aktivierungen_;
}
std::vector<std::string> SimDesktop::ansagen() const {
  Sperre l(schloss_);
  return ansagen_;
}
int SimDesktop::vertrauensBitten() const {
  Sperre l(schloss_);
  return vertrauensBitten_;
}

void SimDesktop::aufzeichnungenLeeren() {
  Sperre l(schloss_);
  tasten_.clear();
  maeuse_.clear();
  zeigerWege_.clear();
  oeffnungen_.clear();
  aktivierungen_.clear();
  ansagen_.clear();
}

// ---- Zugang

bool SimDesktop::vertraut() {
  Sperre l(schloss_);
  return vertraut_;
}

void SimDesktop::umVertrauenBitten() {
  Sperre l(schloss_);
  ++vertrauensBitten_;
  if (vertrauenNachBitte_) vertraut_ = true;
}

Element SimDesktop::anwendung(int32_t pid) {
  Sperre l(schloss_);
  if (auto* p = programmMitPid(pid)) return p->app_;
  // Like the platform, any pid gets an element; it answers nothing.
  return std::make_shared<SimElement>(*this, nullptr, "AXApplication");
}

void SimDesktop::setzeZeitlimit(const Element& anwendung, double sekunden) {
  Sperre l(schloss_);
  auto* el = sim(anwendung);
  if (el && el->programm_) el->programm_->zeitlimit_ = sekunden;
}

int SimDesktop::pruefe(SimElement* el, int Anfragen::*zaehler) {
  if (!el) return status::fehler;
  auto* p = el->programm_;
  if (!p || el->weg_ || !p->laeuft_) return status::ungueltigesElement;
  ++(p->anfragen_.*zaehler);
  if (p->antwortetNicht_) {
    uhr_.vorwaerts(std::chrono::duration_cast<VirtuelleUhr::Dauer>(std::chrono::duration<double>(p->zeitlimit_)));
    return status::kannNichtFertig;
  }
  if (p->antwortzeit_.count() > 0) uhr_.vorwaerts(p->antwortzeit_);
  return status::ok;
}

int SimDesktop::lies(const Element& el, const std::string& name, Wert& wert) {
  Sperre l(schloss_);
  wert = {};
  auto* e = sim(el);
  if (int s = pruefe(e, &Anfragen::lies); s != status::ok) return s;
  return e->liesAttr(name, wert);
}

int SimDesktop::liesMehrere(const Element& el, const std::vector<std::string>& namen, std::vector<Wert>& werte) {
  Sperre l(schloss_);
  werte.clear();
  auto* e = sim(el);
  if (int s = pruefe(e, &Anfragen::liesMehrere); s != status::ok) return s;
  for (auto& n : namen) {
    Wert w;
    int s = e->liesAttr(n, w);
    werte.push_back(s == status::ok ? w : Wert{AXFehler{s}});
  }
  return status::ok;
}

int SimDesktop::setze(const Element& el, const std::string& name, const Wert& wert) {
  Sperre l(schloss_);
  auto* e = sim(el);
  if (int s = pruefe(e, &Anfragen::setze); s != status::ok) return s;
  return e->schreibAttr(name, wert);
}

int SimDesktop::fuehreAus(const Element& el, const std::string& aktion) {
  Sperre l(schloss_);
  auto* e = sim(el);
  if (int s = pruefe(e, &Anfragen::fuehreAus); s != status::ok) return s;
  return e->tue(aktion);
}

SimElement* SimDesktop::fensterBei(Punkt p) {
  for (auto it = stapel_.rbegin(); it != stapel_.rend(); ++it) {
    auto* f = *it;
    if (!f->weg_ && f->programm_ && f->programm_->laeuft_ && f->rahmen_ && enthaelt(*f->rahmen_, p)) return f;
  }
  return nullptr;
}

Element SimDesktop::elementBei(Punkt p) {
  Sperre l(schloss_);
  auto* f = fensterBei(p);
  if (!f) return nullptr;
  if (f->programm_->antwortetNicht_) {
    uhr_.vorwaerts(
        std::chrono::duration_cast<VirtuelleUhr::Dauer>(std::chrono::duration<double>(f->programm_->zeitlimit_)));
    return nullptr;
  }
  return f->treffer(p)->handle();
}

int SimDesktop::pidVon(const Element& el, int32_t& pid) {
  Sperre l(schloss_);
  pid = 0;
  auto* e = sim(el);
  if (!e) return status::fehler;
  if (!e->programm_ || e->weg_ || !e->programm_->laeuft_) return status::ungueltigesElement;
  pid = e->programm_->pid_;
  return status::ok;
}

void SimDesktop::ansage(const std::string& text) {
  Sperre l(schloss_);
  ansagen_.push_back(text);
}

// ---- Ereignisse

bool SimDesktop::nimmTaste() {
  if (tastenGrenze_ && tastenAngenommen_ >= *tastenGrenze_) return false;
  ++tastenAngenommen_;
  return true;
}

bool SimDesktop::taste(int32_t pid, uint16_t code, bool runter, uint64_t flags, int64_t marke) {
  Sperre l(schloss_);
  auto* p = programmMitPid(pid);
  if (!p || !p->laeuft_ || !nimmTaste()) return false;
  tasten_.push_back({pid, code, {}, runter, flags, marke});
  if (!runter) return true;
  auto* ziel = p->fokus();
  bool kuerzel = flags & (flagge::cmd | flagge::ctrl | flagge::alt);
  if (ziel && ziel->nimmtTasten_ && !kuerzel) {
    if (code == 51) {
      ziel->loescheRueckwaerts();
    } else if (code == 36) {
      if (ziel->rolle_ == "AXTextArea") ziel->ersetzeAuswahl("\n");
    } else if (auto t = tastenText(code); t && *t != "\t") {
      std::string s = *t;
      if (flags & flagge::shift)
        for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      ziel->ersetzeAuswahl(s);
    }
  }
  if (p->beiTaste_) p->beiTaste_(code, flags);
  return true;
}

bool SimDesktop::zeichen(int32_t pid, const std::string& zeichen, bool runter, int64_t marke) {
  Sperre l(schloss_);
  auto* p = programmMitPid(pid);
  if (!p || !p->laeuft_ || !nimmTaste()) return false;
  tasten_.push_back({pid, 0, zeichen, runter, 0, marke});
  if (runter)
    if (auto* ziel = p->fokus(); ziel && ziel->nimmtTasten_) ziel->ersetzeAuswahl(zeichen);
  return true;
}

bool SimDesktop::hatLayout() {
  Sperre l(schloss_);
  return layout_ != Tastaturlayout::keins;
}

std::optional<std::string> SimDesktop::tastenText(uint16_t code) {
  Sperre l(schloss_);
  if (layout_ == Tastaturlayout::keins || code >= 51) return std::nullopt;
  const char* t = (layout_ == Tastaturlayout::deutsch ? deutscheTasten() : usTasten())[code];
  if (!*t) return std::nullopt;
  return std::string(t);
}

void SimDesktop::maus(Punkt p, bool runter) {
  Sperre l(schloss_);
  maeuse_.push_back({p, runter});
  zeiger_ = p;
  auto* f = fensterBei(p);
  SimElement* e = f ? f->treffer(p) : nullptr;
  if (runter) {
    mausUnten_ = e;
    return;
  }
  if (!e || e != mausUnten_) return;
  mausUnten_ = nullptr;
  SimElement* ziel = e;
  while (ziel && !ziel->beiKlick_) ziel = ziel->eltern_;
  if (!ziel) ziel = e;
  ++ziel->geklickt_;
  if (ziel->beiKlick_) {
    auto f2 = ziel->beiKlick_;
    f2();
  }
}

std::optional<Punkt> SimDesktop::zeiger() {
  Sperre l(schloss_);
  if (!zeigerLesbar_) return std::nullopt;
  return zeiger_;
}

void SimDesktop::bewegeZeiger(Punkt p) {
  Sperre l(schloss_);
  zeiger_ = p;
  zeigerWege_.push_back(p);
}

// ---- Arbeitsplatz

std::optional<Programm> SimDesktop::vorne() {
  Sperre l(schloss_);
  auto* p = programmMitPid(vorne_);
  if (!p || !p->laeuft_) return std::nullopt;
  return p->programm();
}

bool SimDesktop::aktiviere(const Programm& programm) {
  Sperre l(schloss_);
  auto* p = programmMitPid(programm.pid);
  if (!p || !p->laeuft_) return false;
  vorne_ = p->pid_;
  aktivierungen_.push_back(p->pid_);
  // Its windows rise above all others, keeping their own order.
  std::stable_partition(stapel_.begin(), stapel_.end(), [p](SimElement* f) { return f->programm_ != p; });
  return true;
}

void SimDesktop::oeffne(const std::string& ort, const std::optional<std::string>& dokument, bool aktivieren,
                        std::function<void(std::optional<Programm>)> fertig) {
  std::function<void()> jetzt;
  {
    Sperre l(schloss_);
    oeffnungen_.push_back({ort, dokument, aktivieren});
    auto inst = installiert_.find(ort);
    SimProgramm* p = nullptr;
    if (auto g = gestartet_.find(ort); g == gestartet_.end() && inst != installiert_.end()) {
      // A program the test started itself counts as running from its location.
      for (auto it = programme_.rbegin(); it != programme_.rend(); ++it)
        if ((*it)->laeuft_ && (*it)->name_ == inst->second.name) {
          gestartet_[ort] = (*it)->pid_;
          break;
        }
    }
    if (auto g = gestartet_.find(ort); g != gestartet_.end()) {
      p = programmMitPid(g->second);
      if (dokument && inst != installiert_.end() && inst->second.aufbau) inst->second.aufbau(*p, dokument);
    } else if (inst != installiert_.end() && !inst->second.scheitert) {
      p = &programm(inst->second.name);
      p->weitereNamen(inst->second.weitereNamen);
      gestartet_[ort] = p->pid_;
      if (inst->second.aufbau) inst->second.aufbau(*p, dokument);
    }
    if (!p) {
      jetzt = [fertig] { fertig(std::nullopt); };
    } else {
      if (aktivieren) aktiviere(p->programm());
      auto geliefert = p->programm();
      auto liefern = [fertig, geliefert] { fertig(geliefert); };
      auto antwort = inst != installiert_.end() ? inst->second.antwort : Installation::Antwort::sofort;
      if (antwort == Installation::Antwort::sofort) {
        jetzt = liefern;
      } else {
        auto a = std::make_shared<Ausstehend>(Ausstehend{liefern});
        ausstehend_.push_back(a);
        if (antwort == Installation::Antwort::spaeter) {
          std::weak_ptr<Ausstehend> schwach = a;
          uhr_.nach(inst->second.verzoegerung, [this, schwach] {
            auto a = schwach.lock();
            if (!a) return;
            std::function<void()> f;
            {
              Sperre l(schloss_);
              f = std::exchange(a->liefern, {});
              std::erase(ausstehend_, a);
            }
            if (f) f();
          });
        }
      }
    }
  }
  if (jetzt) jetzt();
}

std::optional<std::string> SimDesktop::browserFuer(const std::string& adresse) {
  Sperre l(schloss_);
  std::string klein;
  for (char c : adresse.substr(0, 8)) klein += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (klein.starts_with("http://") || klein.starts_with("https://")) return browser_;
  return std::nullopt;
}

std::string SimDesktop::anzeigeName(const std::string& ort) {
  Sperre l(schloss_);
  if (auto it = installiert_.find(ort); it != installiert_.end() && !it->second.anzeigeName.empty())
    return it->second.anzeigeName;
  std::string s = ort;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  auto pos = s.rfind('/');
  return pos == std::string::npos ? s : s.substr(pos + 1);
}

}  // namespace pelkon
