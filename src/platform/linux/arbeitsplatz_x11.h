#pragma once
// The workspace on an X11 desktop: the active window's program, desktop entries, launching through GIO.

#include <mutex>

#include "platform/arbeitsplatz.h"
#include "platform/linux/fenster_x11.h"

namespace pelkon {

class X11Arbeitsplatz : public Arbeitsplatz {
 public:
  // The programs on the accessibility bus: pid and what the toolkit calls the program.
  using Anwendungen = std::function<std::vector<std::pair<int32_t, std::string>>()>;
  explicit X11Arbeitsplatz(Anwendungen anwendungen = {}) : anwendungen_(std::move(anwendungen)) {}

  std::optional<Programm> vorne() override;
  std::optional<Programm> programmVon(int32_t pid) override;
  bool aktiviere(const Programm& programm) override;
  // `ort` is a desktop entry file. Runs the launch on a thread of its own; `fertig` gets the program
  // that shows the window, which is an already running instance when the launched process handed over.
  void oeffne(const std::string& ort, const std::optional<std::string>& dokument, bool aktivieren,
              std::function<void(std::optional<Programm>)> fertig) override;
  std::optional<std::string> browserFuer(const std::string& adresse) override;
  std::string anzeigeName(const std::string& ort) override;
  std::vector<Programm> laufende() override;

  // How long a launch may take to show its program.
  static constexpr std::chrono::seconds startFrist{15};

 private:
  bool bereit();

  Anwendungen anwendungen_;
  std::mutex schloss_;
  x11::Verbindung d_;
  bool versucht_ = false;
};

// The names a running program is known by, the display name first: its desktop entry's localised
// and own Name, the name it gives the accessibility bus, its process name.
// `eintraege`: the desktop entries read for a round of matches (none: read for this one).
struct Eintraege;
Programm programmVon(Display* d, int32_t pid, std::optional<Window> fenster, const Eintraege* eintraege = nullptr);

}  // namespace pelkon
