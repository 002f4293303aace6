#pragma once
// The workspace of a freedesktop desktop: the window manager's windows and their programs, desktop
// entries, launching through GIO.

#include "platform/arbeitsplatz.h"
#include "platform/fensterverwalter.h"

namespace pelkon {

class XdgArbeitsplatz : public Arbeitsplatz {
 public:
  // The programs on the accessibility bus: pid and what the toolkit calls the program.
  using Anwendungen = std::function<std::vector<std::pair<int32_t, std::string>>()>;
  explicit XdgArbeitsplatz(Fensterverwalter& fv, Anwendungen anwendungen = {})
      : fv_(fv), anwendungen_(std::move(anwendungen)) {}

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
  Fensterverwalter& fv_;
  Anwendungen anwendungen_;
};

// The names a running program is known by, the display name first: its desktop entry's localised
// and own Name, the name it gives the accessibility bus, its process name.
// `eintraege`: the desktop entries read for a round of matches (none: read for this one).
struct Eintraege;
Programm programmVon(int32_t pid, const std::optional<Fensterinfo>& fenster, const Eintraege* eintraege = nullptr);

}  // namespace pelkon
