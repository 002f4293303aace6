// The time between two model requests after a click: a whole run on a real program whose scripted
// model clicks one element and then ends, with the program watched for its change and, in turn,
// with every pause waited whole. Reported as medians with their spread.
//
//   bench_pause [--runs N] [--name NAME] --element NAME -- COMMAND [ARG…]   (on the virtual desktop)
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "input/katalog.h"
#include "platform/rechner.h"
#include "platform/linux/atspi/zugang.h"
#include "run/lauf.h"
#include "screen/bild.h"

extern char** environ;

namespace pelkon {
namespace {

using Uhr = std::chrono::steady_clock;
using namespace std::chrono_literals;

double ms(Uhr::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Reihe {
  std::vector<double> werte;
  double median() const {
    if (werte.empty()) return 0;
    auto v = werte;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  double kleinster() const { return werte.empty() ? 0 : *std::min_element(werte.begin(), werte.end()); }
  double groesster() const { return werte.empty() ? 0 : *std::max_element(werte.begin(), werte.end()); }
};

void zeile(const std::string& name, const char* was, const Reihe& r) {
  std::printf("%s: %-34s %8.1f ms (%.1f–%.1f)\n", name.c_str(), was, r.median(), r.kleinster(), r.groesster());
}

int haupt(int argc, char** argv) {
  int laeufe = 9;
  std::string name = "?", element;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) laeufe = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--name") && i + 1 < argc) name = argv[++i];
    else if (!std::strcmp(argv[i], "--element") && i + 1 < argc) element = argv[++i];
  }
  if (i + 1 >= argc || element.empty()) {
    std::fprintf(stderr, "Aufruf: bench_pause [--runs N] [--name NAME] --element NAME -- BEFEHL [ARGUMENT…]\n");
    return 2;
  }
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[i + 1], nullptr, nullptr, argv + i + 1, environ) != 0) return 1;

  auto rechner = neuePlattform(std::getenv("HOME") ? std::getenv("HOME") : "");
  Plattform& plattform = rechner->plattform();
  auto* zugang = dynamic_cast<AtspiZugang*>(&plattform.zugang);
  if (!zugang) return 1;
  Katalog katalog{plattform.katalogquelle};
  Programm programm{pid, name, {}};

  auto ende = Uhr::now() + 30s;
  while (Bild(plattform, programm).teile.empty() && Uhr::now() < ende) std::this_thread::sleep_for(100ms);
  std::this_thread::sleep_for(1s);

  // One run: the element's number in the first snapshot, then the gap between the two requests.
  auto lauf = [&]() -> double {
    std::vector<Uhr::time_point> anfragen;
    Anschluss anschluss;
    anschluss.skript = [&](bool, const std::string& prompt) -> std::string {
      anfragen.push_back(Uhr::now());
      if (anfragen.size() > 1) return R"({"aktionen":[{"typ":"fertig","text":"Ende."}]})";
      // The listing's line "N Rolle „element“" gives the number.
      auto stelle = prompt.find("„" + element + "“");
      auto anfang = stelle == std::string::npos ? std::string::npos : prompt.rfind('\n', stelle);
      int id = anfang == std::string::npos ? 0 : std::atoi(prompt.c_str() + anfang + 1);
      return R"({"aktionen":[{"typ":"klick","id":)" + std::to_string(id) + "}]}";
    };
    auto l = std::make_shared<Lauf>(plattform, katalog, "klick", denkerwahl(false, anschluss), programm);
    l->los();
    return anfragen.size() == 2 ? ms(anfragen[1] - anfragen[0]) : -1;
  };

  Reihe beobachtet, fest;
  for (int l = 0; l < laeufe; ++l) {
    zugang->setzeBeobachten(true);
    if (double d = lauf(); d >= 0) beobachtet.werte.push_back(d);
    zugang->setzeBeobachten(false);
    if (double d = lauf(); d >= 0) fest.werte.push_back(d);
  }
  std::printf("%s: %d Läufe, Klick auf „%s“, je Zeile Median (kleinster–größter)\n", name.c_str(), laeufe,
              element.c_str());
  zeile(name, "zwischen zwei Anfragen, beobachtet", beobachtet);
  zeile(name, "zwischen zwei Anfragen, feste Pausen", fest);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return 0;
}

}  // namespace
}  // namespace pelkon

int main(int argc, char** argv) { return pelkon::haupt(argc, argv); }
