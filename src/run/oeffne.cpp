/*
 * Opens a program, with or without a document, and makes the asynchronous launch a blocking step.
 * The handler leaves its result in shared state and signals; the run waits for that, adopts the
 * program as its current one and then gives it time to show a window.
 */
#include <semaphore>

#include "run/lauf.h"
#include "platform/attribut.h"

namespace pelkon {

namespace {

using namespace std::chrono_literals;

// Shared with the completion handler, which may arrive after the run stopped waiting.
struct Ankunft {
  std::mutex schloss;
  std::optional<Programm> programm;
  std::counting_semaphore<> signal{0};
};

}  // namespace

Ergebnis Lauf::oeffne(const std::string& programm, const std::optional<std::string>& dokument,
                      const std::string& name) {
  auto ankunft = std::make_shared<Ankunft>();
  plattform_.arbeitsplatz.oeffne(programm, dokument, vorne_, [ankunft](std::optional<Programm> p) {
    {
      std::lock_guard lock(ankunft->schloss);
      ankunft->programm = std::move(p);
    }
    // Released only after the result is stored, so a woken waiter finds it there.
    ankunft->signal.release();
  });
  Uhr& uhr = plattform_.uhr;
  std::optional<Programm> neu;
  if (uhr.warte(ankunft->signal, 15s)) {
    std::lock_guard lock(ankunft->schloss);
    neu = ankunft->programm;
  }
  // Reached both when 15 seconds pass without a signal and when the launch reports no program.
  if (!neu) return Ergebnis::gescheitert(name + " ließ sich nicht öffnen");
  setzeProgramm(*neu);

  Zugang& z = plattform_.zugang;
  Element anwendung = z.anwendung(neu->pid);
  const auto frist = uhr.jetzt() + (dokument ? 3s : 4s);
  while (uhr.jetzt() < frist) {
    if (gestoppt()) break;
    uhr.schlafe(200ms);
    // With a document no window is looked for: the full 3 seconds pass unless the run is stopped.
    if (dokument) continue;
    // A freshly started program joins the accessibility tree only after a moment.
    if (!anwendung) anwendung = z.anwendung(neu->pid);
    if (anwendung) {
      const auto fenster = attrListe(z, anwendung, Attribut::fenster);
      if (fenster && !fenster->empty()) break;
    }
  }
  // Also returned when the deadline passes without a window.
  return Ergebnis::erledigt(name + " geöffnet, ist jetzt vorne");
}

}  // namespace pelkon
