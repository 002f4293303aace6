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
#include "run/ergebnis.h"
#include "run/geduld.h"
#include "screen/bild.h"

namespace pelkon {

// The step's text for a terminal inside a program: blocked as a terminal program is.
std::string terminalGesperrt(const std::string& app);

class Lauf : public std::enable_shared_from_this<Lauf> {
 public:
  // `wahl`: who answers the steps, and who takes over when the user hands the run over.
  Lauf(Plattform& plattform, const Katalog& katalog, std::string ziel, Denkerwahl wahl, std::optional<Programm> app);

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
  // The history so far, each line as the model reads it; on the run's thread, or after los().
  const std::vector<std::string>& verlauf() const { return verlauf_; }

  // The program list of the step message.
  static const std::string& liste(const Katalog& katalog);
  // The step message.
  static std::string frage(const Katalog& katalog, std::chrono::system_clock::time_point jetzt, std::string_view ziel,
                           std::string_view bild, const std::vector<std::string>& verlauf);
  // The date line: de_DE, full date style, short time style, local time zone.
  static std::string datum(std::chrono::system_clock::time_point jetzt);

 private:
  // What one step read and what its thinker answered.
  struct Schritt {
    std::optional<Bild> bild;  // none without a program
    std::string antwort;
    std::optional<std::vector<Aktion>> aktionen;  // none: the reply was unreadable
    std::optional<std::string> ende;              // the run ends here: stopped, or the thinker failed
  };

  // A goal that only asks to open a program is done without the model; the final text then.
  std::optional<std::string> sofort();
  // One step: reads the window, asks the thinker, parses the reply.
  Schritt schritt(int nummer);
  // What the step does with its reply; the final text when the run ends in it.
  std::optional<std::string> befolge(int nummer, const Schritt& schritt);
  // Carries out a reply's actions in order; the final text when one of them ends the run.
  std::optional<std::string> fuehreAus(int nummer, const std::vector<Aktion>& aktionen, const Bild* bild);
  // The thinker is stuck: none when the user hands over to Claude, else the final text.
  std::optional<std::string> gibAuf(std::string_view text);
  // Offers the hand-over the run was given; true when its thinker took over.
  bool eskaliere();
  std::shared_ptr<Denker> jetzigerDenker() const;
  void setzeProgramm(const Programm& neu);
  // The program with its names as they are now, the earlier ones kept: a program that takes a blocked
  // name stays blocked, and one that drops one does not shed it.
  Programm auffrischen(const Programm& programm);
  // Carries out one action on the window as read (none: no program, or none readable).
  Ergebnis tue(const Aktion& aktion, const Bild* bild);
  // One kind of action each.
  Ergebnis oeffnen(const std::string& programm);
  Ergebnis adresse(const std::string& text);
  Ergebnis klick(const Aktion& aktion, const Bild& bild);
  Ergebnis tippen(const Aktion& aktion, const Bild& bild);
  Ergebnis zeigen(const Aktion& aktion, const Bild& bild);
  Ergebnis menue(const std::string& pfad, const Bild& bild);
  Ergebnis taste(const std::string& text, const Bild& bild);
  Ergebnis scrollen(const Aktion& aktion, const Bild& bild);
  bool druecken(const Teil& teil, int32_t pid);
  // Whether what lies at the screen point belongs to the program (no other window covers it there).
  bool imProgramm(Punkt punkt, int32_t pid);
  // A left click at the middle of the rectangle, when it lands in the program; false when it would not.
  bool klicke(const Rechteck& rahmen, int32_t pid);
  // Gives the chosen field the keyboard focus; true once the program reports it focused. `geklickt`: a
  // click into the field was needed and landed.
  bool fasse(const Teil& teil, int32_t pid, bool& geklickt);
  // Writes the action's text into the field (none: the one with the keyboard).
  Ergebnis schreibeIn(const Aktion& aktion, const Teil* teil, const Bild& bild, const std::string& name);
  // Checks every key right before it goes down: a terminal with the focus takes none, a focused password field
  // none that changes it. A refusal leaves the step's text in `grund`.
  Torwache wache(const Bild& bild, std::string& grund);
  // After a yes: the element as the user confirmed it, read again. Empty when it is unchanged, else the step's text.
  std::string nachJa(const Teil& bestaetigt, const std::string& label);
  Ergebnis oeffne(const std::string& programm, const std::optional<std::string>& dokument, const std::string& name);
  // The pause after an action: over once the program has shown its change and been quiet for
  // `stille`, never later than `hoechstens`, which is all of it where the program cannot be watched.
  void ruhe(std::chrono::milliseconds hoechstens, std::chrono::milliseconds stille = std::chrono::milliseconds(50));

  // A line of the history, passed on.
  void merke(std::string zeile);

  std::vector<std::string> verlauf_;
  const bool zeigenErlaubt_;  // the goal asks where or how something is done
  Geduld geduld_;             // with the current thinker; on the run's thread
  static constexpr bool vorne_ = true;  // an opened program comes to the front

  Melder melde = [](const std::string&) {};
  Melder schrittGemacht = [](const std::string&) {};
  Zeiger zeige = [](const Rechteck&, const std::optional<std::string>&) {};
  Bestaetiger bestaetige = [](const std::string&) { return false; };
  std::optional<Programm> app;  // guarded by schloss once the run has started; read it through programm()

  Plattform& plattform_;
  std::unique_ptr<Beobachtung> beobachtung_;  // the target program, watched from its action on
  const Katalog& katalog_;
  mutable std::mutex schloss;
  std::shared_ptr<Denker> denker;  // replaced under schloss on escalation
  std::function<std::shared_ptr<Denker>()> uebergabe_;  // on the run's thread
  bool aus = false;
  std::atomic<bool> beantwortet_ = false;
};

}  // namespace pelkon
