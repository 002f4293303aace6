#include "kommando/ziel.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "input/katalog.h"
#include "kommando/programmwahl.h"
#include "model/heim.h"
#include "platform/linux/linux.h"
#include "platform/prozess.h"
#include "rules/terminal.h"
#include "rules/text.h"
#include "run/lauf.h"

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

// Asks on the terminal; without one the answer is no.
bool frageTerminal(const std::string& frage) {
  int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  Datei tty(fd);
  const std::string text = fuerTerminal(frage) + " [j/N] ";
  if (::write(tty.fd(), text.data(), text.size()) < 0) return false;
  std::string antwort;
  char c;
  while (::read(tty.fd(), &c, 1) == 1 && c != '\n') antwort += c;
  return antwort == "j" || antwort == "J" || antwort == "ja" || antwort == "Ja";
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

// The run a stop reaches; none while the program is still being looked for.
std::mutex laufSchloss;
std::shared_ptr<Lauf> jetzigerLauf;
Ereignisse* jetzigeEreignisse = nullptr;

}  // namespace

int einZiel(const Optionen& optionen) {
  // Ctrl-C is taken by a thread of its own, so it is seen at once whatever the program is blocked in (the
  // desktop's buses, the terminal question, the run); blocked before any other thread exists, so none of them
  // receives it. A closed terminal stops the run the same way, so nothing it started outlives it.
  sigset_t stopp;
  sigemptyset(&stopp);
  sigaddset(&stopp, SIGINT);
  sigaddset(&stopp, SIGTERM);
  sigaddset(&stopp, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopp, nullptr);

  std::thread([stopp] {
    int nummer = 0;
    sigwait(&stopp, &nummer);
    {
      std::lock_guard l(ausgabe);
      if (!ausgabeZu) std::fputs("Gestoppt.\n", stdout);
      ausgabeZu = true;
      std::fflush(stdout);
    }
    std::shared_ptr<Lauf> lauf;
    {
      std::lock_guard l(laufSchloss);
      lauf = jetzigerLauf;
      // No key may stay down on the user's desktop when the program ends mid-combination.
      if (jetzigeEreignisse) jetzigeEreignisse->lassLos();
    }
    if (lauf) lauf->stopp();
    // No child may outlive the program, and none may be left unreaped.
    Kind::beendeAlle(std::chrono::milliseconds(300));
    std::_Exit(1);
  }).detach();

  LinuxPlattform desktop(heim());
  Plattform& plattform = desktop.plattform();
  Katalog katalog(plattform.katalogquelle);
  {
    std::lock_guard l(laufSchloss);
    jetzigeEreignisse = &plattform.ereignisse;
  }
  // The stop thread must not reach the desktop once it is gone.
  struct Abmelden {
    ~Abmelden() {
      std::lock_guard l(laufSchloss);
      jetzigeEreignisse = nullptr;
      jetzigerLauf.reset();
    }
  } abmelden;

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

  // A terminal of another encoding may give any bytes; the model requests need UTF-8.
  auto lauf = std::make_shared<Lauf>(plattform, katalog, text::gueltig(*optionen.ziel), mitClaude(), app);
  lauf->setzeMelde([](const std::string& text) { zeile(text); });
  lauf->setzeBestaetige(frageTerminal);
  {
    std::lock_guard l(laufSchloss);
    jetzigerLauf = lauf;
  }

  const std::string ende = lauf->los();
  zeile(ende, true);
  Kind::beendeAlle(std::chrono::seconds(2));
  return lauf->antwortete() ? 0 : 1;
}

}  // namespace pelkon::kommando
