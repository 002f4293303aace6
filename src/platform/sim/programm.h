#pragma once
// A running program of the simulated desktop: its application element, windows, focus and answers.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/arbeitsplatz.h"
#include "platform/sim/element.h"

namespace pelkon {

class SimDesktop;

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
  // The kinds its desktop entry would name ("Chat", "WebBrowser" …).
  SimProgramm& arten(std::vector<std::string> arten);
  // The program takes another name (as a process may, and its window with it).
  SimProgramm& umbenennen(std::string name);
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
  // The element with keyboard focus (set through the interface or `fokussiere`).
  SimElement* fokus() const;
  SimProgramm& fokussiere(SimElement& el);

  // Every request ends after the messaging time-out with status::kannNichtFertig.
  SimProgramm& antwortetNicht(bool ja = true);
  // Every request takes this long (virtual time).
  SimProgramm& antwortzeit(std::chrono::milliseconds dauer);
  // The program quits: its windows go, every request fails with status::ungueltigesElement.
  void beende();
  bool laeuft() const;
  // The program signals its changes: every request that sets, presses or types into it, and every
  // click into its windows, is one (at the virtual time it happens); `aendert` is one more.
  SimProgramm& meldetAenderungen(bool ja = true);
  void aendert();
  // Key-down events reaching the program (after the focused element handled them).
  SimProgramm& beiTaste(std::function<void(uint16_t code, uint64_t flags)> wirkung);

  Anfragen anfragen() const;
  // The desktop's messaging time-out, set through the interface for every program (seconds; 6 by default).
  double zeitlimit() const;
  bool manuellGesetzt() const;

 private:
  friend class SimDesktop;
  friend class SimElement;

  SimDesktop& desktop_;
  std::string name_;
  std::vector<std::string> weitereNamen_;
  std::vector<std::string> arten_;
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
  bool manuell_ = false;
  Anfragen anfragen_;
  std::function<void(uint16_t, uint64_t)> beiTaste_;
  bool meldet_ = false;
  std::optional<std::chrono::steady_clock::duration> geaendert_;  // virtual time of the last change
  // A change through a request or an event, when the program signals changes.
  void gemeldet();
};

}  // namespace pelkon
