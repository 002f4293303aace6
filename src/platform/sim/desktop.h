#pragma once
// A simulated desktop for tests: programs with windows, element trees, menus, a keyboard layout
// and a workspace. One object serves as accessibility interface, event poster and workspace.
//
// Building a tree:
//   SimDesktop d(uhr);
//   SimProgramm& p = d.programm("Notizen", 4711);
//   SimElement& f = p.fenster("Ohne Titel", {0, 0, 800, 600});
//   SimElement& ok = f.knopf("OK", {10, 10, 80, 30});
//   SimElement& feld = f.feld("Name", {10, 50, 200, 24});
//   SimElement& ablage = p.menueleiste().menue("Ablage");
//   ablage.eintrag("Neu");
// and afterwards: ok.gedrueckt(), feld.wert(), feld.fokussiert(), d.tasten() …
//
// Builders return references that stay valid as long as the desktop lives, even after
// the element was removed from its tree. Every member is thread-safe (one desktop-wide lock);
// hooks run under that lock and may build further elements.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/arbeitsplatz.h"
#include "platform/ereignisse.h"
#include "platform/sim/element.h"
#include "platform/sim/programm.h"
#include "platform/sim/virtuelle_uhr.h"
#include "platform/zugang.h"

namespace pelkon {

// One key event as posted.
struct TastenEreignis {
  int32_t pid = 0;
  uint16_t code = 0;   // 0 for a character event
  std::string text;    // the character of a character event
  bool runter = false;
  uint64_t flags = 0;
  int64_t marke = 0;
  bool operator==(const TastenEreignis&) const = default;
};

struct MausEreignis {
  Punkt punkt;
  bool runter = false;
  bool operator==(const MausEreignis&) const = default;
};

enum class Tastaturlayout { keins, us, deutsch };

// A program that can be launched through the workspace.
struct Installation {
  std::string name;
  std::vector<std::string> weitereNamen;
  std::string anzeigeName;  // empty: the last part of the location
  // Builds the started program's windows; receives the document it was opened with.
  std::function<void(SimProgramm&, const std::optional<std::string>& dokument)> aufbau;
  enum class Antwort { sofort, spaeter, nie } antwort = Antwort::sofort;
  // For `spaeter`: the virtual time until the workspace calls back.
  std::chrono::milliseconds verzoegerung{0};
  // The launch fails: the workspace calls back with none.
  bool scheitert = false;
};

struct Oeffnung {
  std::string ort;
  std::optional<std::string> dokument;
  bool aktivieren = false;
  bool operator==(const Oeffnung&) const = default;
};

class SimDesktop : public Zugang, public Ereignisse, public Arbeitsplatz {
 public:
  explicit SimDesktop(VirtuelleUhr& uhr);
  ~SimDesktop() override;
  SimDesktop(const SimDesktop&) = delete;
  SimDesktop& operator=(const SimDesktop&) = delete;

  // ---- building ----
  // A running program; pid 0 picks the next free one. The first program becomes frontmost.
  SimProgramm& programm(const std::string& name, int32_t pid = 0);
  SimProgramm* programmMitPid(int32_t pid);
  // The sim element behind a handle, or nullptr.
  static SimElement* sim(const Element& el);
  SimDesktop& layout(Tastaturlayout l);
  // Makes a program launchable at a location.
  SimDesktop& installiere(const std::string& ort, Installation installation);
  // The default browser's location for http and https addresses (none: no browser).
  SimDesktop& browser(std::optional<std::string> ort);
  SimDesktop& vertrauen(bool ja);
  // Whether asking for trust grants it.
  SimDesktop& vertrauenNachBitte(bool ja);
  // Refuses every key event after this many were accepted (the window lost the keyboard).
  SimDesktop& tastenGrenze(std::optional<size_t> anzahl);
  // Called at the start of every activation, on the activating thread and outside the desktop's lock: a
  // window manager that takes its time.
  SimDesktop& beimAktivieren(std::function<void()> warte);
  // Calls back every launch still waiting (`spaeter` or `nie`), whatever its delay.
  void liefereAusstehende();

  // ---- recordings ----
  std::vector<TastenEreignis> tasten() const;
  // The texts of the character events posted (key down) to a process, joined.
  std::string getippt(int32_t pid) const;
  std::vector<MausEreignis> maeuse() const;
  // The wheel turns, in order: where, and how many notches (negative: up).
  std::vector<std::pair<Punkt, int>> raeder() const;
  std::vector<Punkt> zeigerWege() const;
  std::vector<Oeffnung> oeffnungen() const;
  std::vector<int32_t> aktivierungen() const;
  std::vector<std::string> ansagen() const;
  int vertrauensBitten() const;
  void aufzeichnungenLeeren();

  // ---- Zugang ----
  bool vertraut() override;
  void umVertrauenBitten() override;
  Element anwendung(int32_t pid) override;
  void setzeZeitlimit(double sekunden) override;
  int lies(const Element& el, Attribut a, Wert& wert) override;
  int liesMehrere(const Element& el, const std::vector<Attribut>& attribute, std::vector<Wert>& werte) override;
  int setze(const Element& el, Attribut a, const Wert& wert) override;
  int fuehreAus(const Element& el, Handlung h) override;
  Element elementBei(Punkt p) override;
  int pidVon(const Element& el, int32_t& pid) override;
  void ansage(const std::string& text) override;
  std::unique_ptr<Beobachtung> beobachte(int32_t pid) override;

  // ---- Ereignisse ----
  bool taste(int32_t pid, uint16_t code, bool runter, uint64_t flags, int64_t marke) override;
  bool zeichen(int32_t pid, const std::string& zeichen, bool runter, int64_t marke) override;
  bool hatLayout() override;
  std::optional<std::string> tastenText(uint16_t code) override;
  void maus(Punkt p, bool runter) override;
  std::optional<Punkt> zeiger() override;
  void bewegeZeiger(Punkt p) override;
  bool rad(Punkt p, int schritte) override;

  // ---- Arbeitsplatz ----
  std::optional<Programm> vorne() override;
  std::optional<Programm> programmVon(int32_t pid) override;
  bool aktiviere(const Programm& programm) override;
  void oeffne(const std::string& ort, const std::optional<std::string>& dokument, bool aktivieren,
              std::function<void(std::optional<Programm>)> fertig) override;
  std::optional<std::string> browserFuer(const std::string& adresse) override;
  std::string anzeigeName(const std::string& ort) override;
  std::vector<Programm> laufende() override;

  VirtuelleUhr& uhr() { return uhr_; }

 private:
  friend class SimElement;
  friend class SimProgramm;

  // Checks an element before a request: status ok, or the error the request ends with
  // (after letting the program's time-out pass). Counts the request.
  int pruefe(SimElement* el, int Anfragen::*zaehler);
  bool nimmTaste();
  void verwahre(std::shared_ptr<SimElement> el);
  SimElement* fensterBei(Punkt p);

  VirtuelleUhr& uhr_;
  mutable std::recursive_mutex schloss_;
  // One for every program, as the accessibility library has it.
  double zeitlimit_ = 6.0;
  std::vector<std::unique_ptr<SimProgramm>> programme_;
  // Stacking order, bottom first.
  std::vector<SimElement*> stapel_;
  // Removed elements are kept so references handed to tests stay valid.
  std::vector<std::shared_ptr<SimElement>> verwahrt_;
  int32_t vorne_ = 0;
  int32_t naechstePid_ = 1000;
  Tastaturlayout layout_ = Tastaturlayout::us;
  std::map<std::string, Installation> installiert_;
  std::map<std::string, int32_t> gestartet_;  // location → pid
  std::optional<std::string> browser_;
  bool vertraut_ = true, vertrauenNachBitte_ = true;
  int vertrauensBitten_ = 0;
  std::optional<size_t> tastenGrenze_;
  size_t tastenAngenommen_ = 0;
  std::function<void()> beimAktivieren_;
  Punkt zeiger_{};
  SimElement* mausUnten_ = nullptr;
  std::vector<TastenEreignis> tasten_;
  std::vector<MausEreignis> maeuse_;
  std::vector<std::pair<Punkt, int>> raeder_;
  std::vector<Punkt> zeigerWege_;
  std::vector<Oeffnung> oeffnungen_;
  std::vector<int32_t> aktivierungen_;
  std::vector<std::string> ansagen_;
  // A launch whose call-back is still due; taken out once, so a late task and an explicit
  // delivery never both call back.
  struct Ausstehend {
    std::function<void()> liefern;
  };
  std::vector<std::shared_ptr<Ausstehend>> ausstehend_;
};

}  // namespace pelkon
