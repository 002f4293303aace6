#include "kommando/ziel.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "input/katalog.h"
#include "kommando/programmwahl.h"
#include "model/heim.h"
#include "platform/abbruch.h"
#include "platform/rechner.h"
#include "platform/prozess/prozess.h"
#include "protocol/fehler.h"
#include "rules/terminal.h"
#include "rules/text.h"
#include "shell/laufsteuerung.h"
#include "shell/sitzung.h"

namespace pelkon::kommando {

namespace {

// Standard output is shared by the run's progress, the final text and the stop.
std::mutex ausgabe;
bool ausgabeZu = false;

// Program and model text reaches the terminal only through fuerTerminal.
void zeile(const std::string& roh, bool letzte = false) {
  const std::string text = fuerTerminal(roh);
  std::lock_guard l(ausgabe);
  if (ausgabeZu) return;
  ausgabeZu = letzte;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// A question waits on the terminal for its answer.
std::atomic<bool> frageOffen{false};

// Asks on the terminal; without one the answer is no.
bool frageTerminal(const std::string& frage) {
  int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  Datei tty(fd);
  const std::string text = fuerTerminal(frage) + " [j/N] ";
  if (::write(tty.fd(), text.data(), text.size()) < 0) return false;
  frageOffen = true;
  std::string antwort;
  char c;
  while (::read(tty.fd(), &c, 1) == 1 && c != '\n') antwort += c;
  frageOffen = false;
  return antwort == "j" || antwort == "J" || antwort == "ja" || antwort == "Ja";
}

// A stop while a question waits ends the question's line, so what follows starts on a line of its own.
void schliesseFrage() {
  if (!frageOffen.exchange(false)) return;
  int fd = ::open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  Datei tty(fd);
  [[maybe_unused]] const auto n = ::write(tty.fd(), "\n", 1);
}

// Without the accessibility switch nothing can be read; the user decides whether to turn it on.
bool zugangBereit(Zugang& zugang) {
  if (zugang.vertraut()) return true;
  zeile("Damit Pelkon klicken und tippen kann, braucht es einmal die Bedienungshilfen.");
  if (!frageTerminal("Jetzt einschalten?")) return false;
  zugang.umVertrauenBitten();
  for (int i = 0; i < 50 && !zugang.vertraut(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (zugang.vertraut()) return true;
  zeile("Die Bedienungshilfen ließen sich nicht einschalten.");
  return false;
}

// The command line's main thread: work posted by run control, run in order until the run has ended.
class Postfach {
 public:
  void post(std::function<void()> a) {
    {
      std::lock_guard l(schloss_);
      aufgaben_.push_back(std::move(a));
    }
    wecker_.notify_one();
  }
  void laufeBis(const bool& fertig) {
    while (!fertig) {
      std::function<void()> a;
      {
        std::unique_lock l(schloss_);
        wecker_.wait(l, [&] { return !aufgaben_.empty(); });
        a = std::move(aufgaben_.front());
        aufgaben_.pop_front();
      }
      a();
    }
  }

 private:
  std::mutex schloss_;
  std::condition_variable wecker_;
  std::deque<std::function<void()>> aufgaben_;
};

}  // namespace

int einZiel(const Optionen& optionen) {
  // Ctrl-C and a closed terminal stop the run, its question's line ended first and the stop said as the last
  // line; the desktop gone, its text is the last line instead.
  Sitzung sitzung({.beiSignal =
                       [] {
                         schliesseFrage();
                         std::lock_guard l(ausgabe);
                         if (!ausgabeZu) std::fprintf(stdout, "%s\n", gestopptText.c_str());
                         ausgabeZu = true;
                         std::fflush(stdout);
                       },
                   .signalCode = 1,
                   .beiDesktopWeg =
                       [] {
                         schliesseFrage();
                         zeile(abbruch::desktopWegText, true);
                       }});

  auto rechner = neuePlattform(heim());
  if (const std::string fehlt = rechner->fehlt(); !fehlt.empty()) std::fprintf(stderr, "%s\n", fehlt.c_str());
  Plattform& plattform = rechner->plattform();
  Katalog katalog(plattform.katalogquelle);

  std::optional<Programm> app;
  if (optionen.programm) {
    app = waehleProgramm(plattform, katalog, *optionen.programm);
    if (!app) {
      std::fprintf(stderr, "Programm „%s“ läuft nicht.\n", fuerTerminal(*optionen.programm).c_str());
      return 2;
    }
  } else {
    app = plattform.arbeitsplatz.vorne();
  }
  if (app && !zugangBereit(plattform.zugang)) return 1;

  // The terminal is the bar: progress lines on standard output, questions on the terminal.
  // Shared with a question's thread, which may still wait for the terminal when the run has ended.
  auto postfach = std::make_shared<Postfach>();
  Postfach& hauptfaden = *postfach;
  bool fertig = false;
  int code = 1;
  std::unique_ptr<Laufsteuerung> laeufe;
  laeufe = std::make_unique<Laufsteuerung>(
      plattform, katalog, [&hauptfaden](std::function<void()> a) { hauptfaden.post(std::move(a)); },
      Laufsteuerung::Anzeige{
          .melde = [](const std::string& text) { zeile(text); },
          .zeige = [](const Rechteck&, bool) {},
          .frage =
              [&laeufe, postfach](const std::string& frage) {
                // Asked on a thread of its own, so Esc stops the run while the question waits for the user.
                // Its answer is taken only while the main thread still runs this run.
                std::thread([&laeufe, postfach, frage] {
                  const bool ja = frageTerminal(frage);
                  postfach->post([&laeufe, ja] { laeufe->antwort(ja); });
                }).detach();
              },
          .ende =
              [&](const std::string& text, bool antwortete) {
                zeile(text, true);
                code = antwortete ? 0 : 1;
                fertig = true;
              },
      });
  if (!laeufe->start(*optionen.ziel, mitClaude(), app)) return 2;
  // Esc typed by the user in any program stops the run, as it does behind the bar; Pelkon's own Esc does not.
  bool gestoppt = false;
  {
    const Escwache esc(rechner->kuerzel(), [&] {
      hauptfaden.post([&] {
        if (!laeufe->stopp()) return;
        schliesseFrage();
        zeile(gestopptText, true);
        code = 1;
        fertig = gestoppt = true;
      });
    });
    rechner->kuerzel().laufAktiv(true);
    hauptfaden.laufeBis(fertig);
  }
  laeufe.reset();
  // After a stop the program ends as promptly as after Ctrl-C: a child that ignores the request to end
  // is not waited for long.
  Kind::beendeAlle(gestoppt ? std::chrono::milliseconds(300) : std::chrono::milliseconds(2000));
  return code;
}

}  // namespace pelkon::kommando
