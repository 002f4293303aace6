// The program entry: the command line's calls, or the resident assistant with its bar.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "input/katalog.h"
#include "kommando/kommando.h"
#include "model/heim.h"
#include "platform/abbruch.h"
#include "platform/linux/einrichten.h"
#include "platform/qt/qt.h"
#include "platform/rechner.h"
#include "shell/leiste/anschluss.h"
#include "shell/sitzung.h"
#include "shell/steuerung.h"

namespace pelkon {
namespace {

// Started from a terminal, the assistant goes to the background and gives the terminal back; started by
// the desktop (its menu, autostart) there is nothing to give back and it simply stays. Forked before any
// thread exists; the terminal's side waits only for the word whether this start stays or handed over.
class Hintergrund {
 public:
  Hintergrund() {
    if (!isatty(STDIN_FILENO) && !isatty(STDOUT_FILENO)) return;
    int rohr[2];
    if (pipe2(rohr, O_CLOEXEC) != 0) return;
    const pid_t kind = fork();
    if (kind < 0) {
      ::close(rohr[0]);
      ::close(rohr[1]);
      return;
    }
    if (kind > 0) {
      ::close(rohr[1]);
      char wort = 0;
      const bool gelesen = ::read(rohr[0], &wort, 1) == 1;
      if (gelesen && wort == 'b') std::puts("Pelkon läuft im Hintergrund. Alt+Umschalt+Leertaste öffnet die Leiste.");
      std::fflush(stdout);
      _exit(gelesen && wort != 'f' ? 0 : 1);
    }
    ::close(rohr[0]);
    melder_ = rohr[1];
    setsid();
    // No read from a terminal that is no longer ours; the one log line still reaches standard error.
    if (int leer = ::open("/dev/null", O_RDWR | O_CLOEXEC); leer >= 0) {
      dup2(leer, STDIN_FILENO);
      dup2(leer, STDOUT_FILENO);
      if (leer > STDERR_FILENO) ::close(leer);
    }
  }
  ~Hintergrund() { sag('f'); }
  // 'b': stays as the assistant; 'u': handed over to the running one; 'f': failed.
  void sag(char wort) {
    if (melder_ < 0) return;
    [[maybe_unused]] auto n = ::write(melder_, &wort, 1);
    ::close(melder_);
    melder_ = -1;
  }

 private:
  int melder_ = -1;
};

bool mitAnzeige() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* wert = std::getenv(name); wert && *wert) return true;
  return false;
}

int assistent(int argc, char** argv, bool zeigen) {
  if (!mitAnzeige()) {
    std::fputs("pelkon: Ohne grafische Sitzung gibt es keine Leiste.\n\n", stderr);
    std::fwrite(kommando::nutzung.data(), 1, kommando::nutzung.size(), stdout);
    return 1;
  }
  Hintergrund hintergrund;
  // The session's end (or a kill) stops a run, lets go of held keys and ends every child before the program
  // goes; the desktop gone, one German text first.
  Sitzung sitzung({.beiSignal = {},
                   .signalCode = 0,
                   .beiDesktopWeg = [] { std::fprintf(stderr, "pelkon: %s\n", abbruch::desktopWegText.c_str()); }});

  // The first start on a GNOME Wayland session sets up Pelkon's shell extension and says what comes next;
  // on KDE Plasma the entry that lets it type and click, which works at once.
  std::string hinweis;
  if ((sitzungsart() == Sitzungsart::gnomeWayland && !gnomeEingerichtet(heim())) ||
      (sitzungsart() == Sitzungsart::kdeWayland && !kdeEingerichtet(heim())))
    hinweis = richteEin(heim()).meldung;
  auto rechner = neuePlattform(heim());
  // A second start hands over to the running assistant and ends.
  if (rechner->einzelstart().bitteOeffnen()) {
    hintergrund.sag('u');
    return 0;
  }
  // Nobody reads standard error after a start at login: what is missing comes as a notification too.
  if (hinweis.empty()) hinweis = rechner->fehlt();
  if (!hinweis.empty()) {
    std::fprintf(stderr, "%s\n", hinweis.c_str());
    rechner->mitteilung().sag("Pelkon", hinweis);
  }

  auto fenster = neueQtFenster(argc, argv);
  fenster->setzeVerwalter(rechner->fensterverwalter());
  Plattform& plattform = rechner->plattform();
  const Katalog katalog(plattform.katalogquelle);
  Steuerung::Haken haken;
  haken.mitteile = [&m = rechner->mitteilung()](const std::string& text) { m.sag("Pelkon", text); };
  Steuerung steuerung(plattform, katalog, *fenster, &rechner->kuerzel(), std::move(haken));
  leiste::Anschluss ansicht(*fenster, steuerung);

  Fenstersystem& fs = *fenster;
  if (!rechner->einzelstart().werde([&fs, &steuerung] { fs.post([&steuerung] { steuerung.wiederGeoeffnet(); }); },
                                    [&fs, &steuerung] { fs.post([&steuerung] { steuerung.beenden(); }); })) {
    // Another start won the race meanwhile: it gets the request instead. A name held by a program that is no
    // assistant takes no request: without a word the user would only find the key combination dead.
    const bool ok = rechner->einzelstart().bitteOeffnen();
    if (!ok) {
      const std::string belegt =
          "Ein anderes Programm belegt den Namen de.kelvaron.Pelkon auf dem Sitzungsbus, Pelkon startet deshalb "
          "nicht. Beende dieses Programm und starte Pelkon noch einmal.";
      std::fprintf(stderr, "pelkon: %s\n", belegt.c_str());
      rechner->mitteilung().sag("Pelkon", belegt);
    }
    hintergrund.sag(ok ? 'u' : 'f');
    return ok ? 0 : 1;
  }
  steuerung.gestartet(zeigen);
  hintergrund.sag('b');
  return fenster->laufe();
}

}  // namespace
}  // namespace pelkon

int main(int argc, char** argv) {
  using namespace pelkon;
  kommando::Optionen o;
  if (const auto fehler = kommando::zerlege(kommando::argumente(argc, argv), o)) return kommando::nutzungsfehler(*fehler);
  if (o.assistent()) return assistent(argc, argv, o.zeigen);
  return kommando::starte(o);
}
