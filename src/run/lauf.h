#pragma once
// One agent run for one goal.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/katalog.h"
#include "input/tastatur.h"
#include "model/denker.h"
#include "platform/plattform.h"
#include "protocol/aktion.h"
#include "screen/bild.h"

namespace pelkon {

// What an action yields.
struct Ergebnis {
  bool ok = false;
  std::string text;
  bool bildschirmNeu = false;  // the run drops the rest of the reply
  bool operator==(const Ergebnis&) const = default;
};

// The step's text for a terminal inside a program: blocked as a terminal program is.
std::string terminalGesperrt(const std::string& app);

class Lauf : public std::enable_shared_from_this<Lauf> {
 public:
  Lauf(Plattform& plattform, const Katalog& katalog, std::string ziel, bool claude, std::optional<Programm> app,
       Anschluss anschluss = {});

  // Runs the goal to its end on the calling thread; returns the final text. Once per run.
  std::string los();
  // Thread-safe stop request; returns at once.
  void stopp();
  bool gestoppt() const;
  // The program being operated, read under the run's lock (safe from another thread while the run opens one).
  std::optional<Programm> programm() const;
  // After los(): whether the run ended with an answer ("fertig", "frage", a shown element, an opened program).
  bool antwortete() const { return beantwortet_; }

  using Melder = std::function<void(const std::string&)>;
  using Zeiger = std::function<void(const Rechteck&, const std::optional<std::string>&)>;
  using Bestaetiger = std::function<bool(const std::string&)>;
  // The three callbacks, set before los(); they run on the run's thread.
  void setzeMelde(Melder f) { melde = std::move(f); }
  void setzeZeige(Zeiger f) { zeige = std::move(f); }
  void setzeBestaetige(Bestaetiger f) { bestaetige = std::move(f); }
  // Each line added to the history, as the model will read it; on the run's thread.
  void setzeSchritt(Melder f) { schrittGemacht = std::move(f); }

  const std::string ziel;
  bool vorne = true;
  std::vector<std::string> verlauf;
  inline static const std::string abgelehnt = "Vom Nutzer abgelehnt";

  // The program list of the step message.
  static const std::string& liste(const Katalog& katalog);
  // The step message.
  static std::string frage(const Katalog& katalog, std::chrono::system_clock::time_point jetzt, std::string_view ziel,
                           std::string_view bild, const std::vector<std::string>& verlauf);
  // The date line: de_DE, full date style, short time style, local time zone.
  static std::string datum(std::chrono::system_clock::time_point jetzt);

 private:
  std::optional<std::string> sofort();
  // Offers the hand-over to Claude; true when a Claude client took over.
  bool eskaliere();
  std::shared_ptr<Denker> jetzigerDenker() const;
  void setzeProgramm(const Programm& neu);
  // The program with its names as they are now, the earlier ones kept: a program that takes a blocked
  // name stays blocked, and one that drops one does not shed it.
  Programm auffrischen(const Programm& programm);
  Ergebnis tue(const Aktion& aktion, const Bild* bild);
  bool druecken(const Teil& teil, int32_t pid);
  // Whether what lies at the screen point belongs to the program (no other window covers it there).
  bool imProgramm(Punkt punkt, int32_t pid);
  // A left click at the middle of the rectangle, when it lands in the program; false when it would not.
  bool klicke(const Rechteck& rahmen, int32_t pid);
  // Gives the chosen field the keyboard focus; true once the program reports it focused. `geklickt`: a
  // click into the field was needed and landed.
  bool fasse(const Teil& teil, int32_t pid, bool& geklickt);
  Ergebnis tippen(const Aktion& aktion, const Teil* teil, const Bild& bild, const std::string& name);
  // Checks every key right before it goes down: a terminal with the focus takes none, a focused password field
  // none that changes it. A refusal leaves the step's text in `grund`.
  Torwache wache(const Bild& bild, std::string& grund);
  // After a yes: the element as the user confirmed it, read again. Empty when it is unchanged, else the step's text.
  std::string nachJa(const Teil& bestaetigt, const std::string& label);
  Ergebnis oeffne(const std::string& programm, const std::optional<std::string>& dokument, const std::string& name);

  // A line of the history, passed on.
  void merke(std::string zeile);

  Melder melde = [](const std::string&) {};
  Melder schrittGemacht = [](const std::string&) {};
  Zeiger zeige = [](const Rechteck&, const std::optional<std::string>&) {};
  Bestaetiger bestaetige = [](const std::string&) { return false; };
  std::optional<Programm> app;  // guarded by schloss once the run has started; read it through programm()

  Plattform& plattform_;
  const Katalog& katalog_;
  Anschluss anschluss_;
  mutable std::mutex schloss;
  std::shared_ptr<Denker> denker;  // replaced under schloss on escalation
  bool aus = false;
  std::atomic<bool> beantwortet_ = false;
};

}  // namespace pelkon
