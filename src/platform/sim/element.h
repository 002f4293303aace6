#pragma once
// An element of the simulated desktop: its tree, attributes, actions and recorded state.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/attributname.h"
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
  SimElement& kind(const std::string& rolle, Rechteck rahmen = {}, std::map<Attribut, Wert> attribute = {});
  // Convenience builders (with their title, enabled).
  SimElement& knopf(const std::string& titel, Rechteck rahmen);      // AXButton, pressable
  SimElement& feld(const std::string& titel, Rechteck rahmen);       // AXTextField, takes keys
  SimElement& textfeld(const std::string& titel, Rechteck rahmen);   // AXTextArea, takes keys
  SimElement& passwort(const std::string& titel, Rechteck rahmen);   // AXTextField / AXSecureTextField
  SimElement& text(const std::string& wert, Rechteck rahmen);        // AXStaticText with its value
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
  SimElement& setze(Attribut a, Wert wert);
  SimElement& setze(Attribut a, const char* text) { return setze(a, Wert{std::string(text)}); }
  SimElement& entferneAttribut(Attribut a);
  // An attribute written through the accessibility interface is accepted only when allowed.
  SimElement& erlaube(Attribut a);
  SimElement& verbiete(Attribut a);
  SimElement& rahmen(Rechteck r);
  // Adds an action; pressing records the press, then runs the hook. `antwort` is the status returned.
  SimElement& aktion(Handlung h, std::function<void()> wirkung = {}, int antwort = status::ok);
  SimElement& ohneAktion(Handlung h);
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
  std::string wert() const;  // the value as text (empty if none or not a text)
  std::optional<Wert> attribut(Attribut a) const;
  int gedrueckt() const;     // presses performed
  int geklickt() const;      // mouse clicks
  bool fokussiert() const;
  bool ausgewaehlt() const;  // selected through the interface
  Bereich auswahl() const;   // text selection / caret in UTF-16 units
  int wertGesetzt() const;   // the value written through the interface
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
  int liesAttr(Attribut a, Wert& wert);
  // What only an application element answers.
  int liesAnwendung(Attribut a, Wert& wert);
  int schreibAttr(Attribut a, const Wert& wert);
  int tue(Handlung h);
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
  std::map<Attribut, Wert> attribute_;
  std::set<Attribut> erlaubt_;
  struct Aktion {
    std::function<void()> wirkung;
    int antwort = status::ok;
  };
  std::map<Handlung, Aktion> aktionen_;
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

}  // namespace pelkon
