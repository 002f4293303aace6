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
#include "platform/sim/virtuelle_uhr.h"
#include "platform/zugang.h"

namespace pelkon {

class SimDesktop;
class SimProgramm;

class SimElement : public ElementKern, public std::enable_shared_from_this<SimElement> {
 public:
  SimElement(SimDesktop& desktop, SimProgramm* programm, std::string rolle);

  // The handle the accessibility interface hands out for this element.
  Element handle();

  // Generic builder: a child with a role, a frame and arbitrary attributes.
  SimElement& kind(const std::string& rolle, Rechteck rahmen = {}, std::map<std::string, Wert> attribute = {});
  // Convenience builders (title in "AXTitle", enabled).
  SimElement& knopf(const std::string& titel, Rechteck rahmen);      // AXButton, pressable
  SimElement& feld(const std::string& titel, Rechteck rahmen);       // AXTextField, takes keys
  SimElement& textfeld(const std::string& titel, Rechteck rahmen);   // AXTextArea, takes keys
  SimElement& suchfeld(const std::string& titel, Rechteck rahmen);   // AXSearchField, takes keys
  SimElement& passwort(const std::string& titel, Rechteck rahmen);   // AXTextField / AXSecureTextField
  SimElement& text(const std::string& wert, Rechteck rahmen);        // AXStaticText with its value
  SimElement& ueberschrift(const std::string& wert, Rechteck rahmen);// AXHeading with its value
  SimElement& schalter(const std::string& titel, Rechteck rahmen, bool an = false);  // AXCheckBox, 0/1
  SimElement& link(const std::string& titel, Rechteck rahmen);       // AXLink, pressable
  SimElement& zeile(Rechteck rahmen);                                // AXRow, selectable
  SimElement& zelle(Rechteck rahmen);                                // AXCell
  SimElement& gruppe(Rechteck rahmen);                               // AXGroup (not listed)

  // Menus: on a menu bar, `menue` adds a menu bar item with its menu and returns the menu;
  // on a menu, `eintrag` adds an enabled item, `untermenue` an item with a submenu (returned),
  // `trenner` a separator (no title, not enabled).
  SimElement& menue(const std::string& titel);
  SimElement& eintrag(const std::string& titel, std::function<void()> wirkung = {});
  SimElement& untermenue(const std::string& titel);
  SimElement& trenner();

  // Attributes. A stored attribute wins over the computed ones (role, children, frame, focus …);
  // storing none (std::monostate) makes it read as "no value".
  SimElement& setze(const std::string& name, Wert wert);
  SimElement& setze(const std::string& name, const char* text) { return setze(name, Wert{std::string(text)}); }
  SimElement& entferneAttribut(const std::string& name);
  // An attribute written through the accessibility interface is accepted only when allowed.
  SimElement& erlaube(const std::string& name);
  SimElement& verbiete(const std::string& name);
  SimElement& rahmen(Rechteck r);
  // Adds an action; "AXPress" records the press, then runs the hook. `antwort` is the status returned.
  SimElement& aktion(const std::string& name, std::function<void()> wirkung = {}, int antwort = status::ok);
  SimElement& ohneAktion(const std::string& name);
  // Runs when the element is clicked with the mouse (down and up on it).
  SimElement& beiKlick(std::function<void()> wirkung);
  // Whether typed characters reach the value (fields take them, a custom control may ignore them).
  SimElement& nimmtTasten(bool ja);
  // Whether focusing it through the interface selects its whole text (as GTK entries do).
  SimElement& fokusMarkiertAlles(bool ja);
  // Runs after the value changed (typed or set).
  SimElement& beiWert(std::function<void(const std::string&)> wirkung);
  // Removes the element and its subtree: later requests fail with status::ungueltigesElement.
  void entferne();

  // State for assertions.
  std::string rolle() const;
  std::string wert() const;  // "AXValue" as text (empty if none or not a text)
  std::optional<Wert> attribut(const std::string& name) const;
  int gedrueckt() const;     // "AXPress" performed
  int geklickt() const;      // mouse clicks
  bool fokussiert() const;
  bool ausgewaehlt() const;  // "AXSelected"
  Bereich auswahl() const;   // text selection / caret in UTF-16 units
  int wertGesetzt() const;   // "AXValue" written through the interface
  bool weg() const;
  Rechteck rahmen() const;
  SimElement* eltern() const;
  const std::vector<std::shared_ptr<SimElement>>& kinder() const { return kinder_; }
  SimProgramm* programm() const { return programm_; }

 private:
  friend class SimDesktop;
  friend class SimProgramm;

  SimElement& neuesKind(const std::string& rolle, Rechteck r);
  // Reads one attribute as the interface does; returns the status.
  int liesAttr(const std::string& name, Wert& wert);
  int schreibAttr(const std::string& name, const Wert& wert);
  int tue(const std::string& aktion);
  std::string textWert() const;
  void ersetzeAuswahl(const std::string& text);
  void loescheRueckwaerts();
  void markiereWeg();
  SimElement* treffer(Punkt p);

  SimDesktop& desktop_;
  SimProgramm* programm_;
  std::string rolle_;
  SimElement* eltern_ = nullptr;
  std::vector<std::shared_ptr<SimElement>> kinder_;
  std::map<std::string, Wert> attribute_;
  std::set<std::string> erlaubt_;
  struct Aktion {
    std::function<void()> wirkung;
    int antwort = status::ok;
  };
  std::map<std::string, Aktion> aktionen_;
  std::function<void()> beiKlick_;
  std::function<void(const std::string&)> beiWert_;
  std::optional<Rechteck> rahmen_;
  bool nimmtTasten_ = false;
  bool fokusMarkiertAlles_ = false;
  bool ausgewaehlt_ = false;
  Bereich auswahl_;
  int gedrueckt_ = 0, geklickt_ = 0, wertGesetzt_ = 0;
  bool weg_ = false;
};

// Counts of the requests made to one program's elements.
struct Anfragen {
  int lies = 0, liesMehrere = 0, setze = 0, fuehreAus = 0;
};

class SimProgramm {
 public:
  SimProgramm(SimDesktop& desktop, std::string name, int32_t pid);

  int32_t pid() const { return pid_; }
  const std::string& name() const { return name_; }
  SimProgramm& weitereNamen(std::vector<std::string> namen);
  // The program handle the workspace delivers.
  Programm programm() const;

  // The application element ("AXApplication").
  SimElement& app() { return *app_; }
  // A new window, on top of every other window of the desktop; the first one is focused and main.
  SimElement& fenster(const std::string& titel, Rechteck rahmen);
  std::vector<SimElement*> fensterListe() const;
  // nullptr: the program reports no focused (main) window.
  SimProgramm& fokusFenster(SimElement* fenster);
  SimProgramm& hauptFenster(SimElement* fenster);
  // The menu bar; created on first use with a system menu as its first item.
  SimElement& menueleiste();
  // The element with keyboard focus (set through "AXFocused" or `fokussiere`).
  SimElement* fokus() const;
  SimProgramm& fokussiere(SimElement& el);

  // Every request ends after the messaging time-out with status::kannNichtFertig.
  SimProgramm& antwortetNicht(bool ja = true);
  // Every request takes this long (virtual time).
  SimProgramm& antwortzeit(std::chrono::milliseconds dauer);
  // The program quits: its windows go, every request fails with status::ungueltigesElement.
  void beende();
  bool laeuft() const;
  // Key-down events reaching the program (after the focused element handled them).
  SimProgramm& beiTaste(std::function<void(uint16_t code, uint64_t flags)> wirkung);

  Anfragen anfragen() const;
  void anfragenNullen();
  // Messaging time-out set through the interface (seconds; 6 by default).
  double zeitlimit() const;
  bool manuellGesetzt() const;

 private:
  friend class SimDesktop;
  friend class SimElement;

  SimDesktop& desktop_;
  std::string name_;
  std::vector<std::string> weitereNamen_;
  int32_t pid_;
  // Windows and the menu bar are the application element's children.
  std::shared_ptr<SimElement> app_;
  SimElement* menueleiste_ = nullptr;
  SimElement* fokusFenster_ = nullptr;
  SimElement* hauptFenster_ = nullptr;
  bool fokusFensterGesetzt_ = false, hauptFensterGesetzt_ = false;
  std::weak_ptr<SimElement> fokus_;
  bool antwortetNicht_ = false;
  std::chrono::milliseconds antwortzeit_{0};
  bool laeuft_ = true;
  double zeitlimit_ = 6.0;
  bool manuell_ = false;
  Anfragen anfragen_;
  std::function<void(uint16_t, uint64_t)> beiTaste_;
};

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
  // Raises a window above all others (without changing the frontmost program).
  void nachOben(SimElement& fenster);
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
  SimDesktop& zeigerLesbar(bool ja);
  // Calls back every launch still waiting (`spaeter` or `nie`), whatever its delay.
  void liefereAusstehende();

  // ---- recordings ----
  std::vector<TastenEreignis> tasten() const;
  // The texts of the character events posted (key down) to a process, joined.
  std::string getippt(int32_t pid) const;
  std::vector<MausEreignis> maeuse() const;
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
  void setzeZeitlimit(const Element& anwendung, double sekunden) override;
  int lies(const Element& el, const std::string& name, Wert& wert) override;
  int liesMehrere(const Element& el, const std::vector<std::string>& namen, std::vector<Wert>& werte) override;
  int setze(const Element& el, const std::string& name, const Wert& wert) override;
  int fuehreAus(const Element& el, const std::string& aktion) override;
  Element elementBei(Punkt p) override;
  int pidVon(const Element& el, int32_t& pid) override;
  void ansage(const std::string& text) override;

  // ---- Ereignisse ----
  bool taste(int32_t pid, uint16_t code, bool runter, uint64_t flags, int64_t marke) override;
  bool zeichen(int32_t pid, const std::string& zeichen, bool runter, int64_t marke) override;
  bool hatLayout() override;
  std::optional<std::string> tastenText(uint16_t code) override;
  void maus(Punkt p, bool runter) override;
  std::optional<Punkt> zeiger() override;
  void bewegeZeiger(Punkt p) override;

  // ---- Arbeitsplatz ----
  std::optional<Programm> vorne() override;
  bool aktiviere(const Programm& programm) override;
  void oeffne(const std::string& ort, const std::optional<std::string>& dokument, bool aktivieren,
              std::function<void(std::optional<Programm>)> fertig) override;
  std::optional<std::string> browserFuer(const std::string& adresse) override;
  std::string anzeigeName(const std::string& ort) override;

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
  bool zeigerLesbar_ = true;
  Punkt zeiger_{};
  SimElement* mausUnten_ = nullptr;
  std::vector<TastenEreignis> tasten_;
  std::vector<MausEreignis> maeuse_;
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
