#include "platform/prozess/nachkommen.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace pelkon::nachkommen {

namespace {

struct Eintrag {
  int eltern = 0;
  int gruppe = 0;
  int sitzung = 0;
  char zustand = '?';
  unsigned long long start = 0;
};

bool lies(int pid, Eintrag& e) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string zeile;
  if (!std::getline(f, zeile)) return false;
  // The name in parentheses may hold anything, spaces and parentheses included.
  auto klammer = zeile.rfind(')');
  if (klammer == std::string::npos || klammer + 2 >= zeile.size()) return false;
  std::istringstream rest(zeile.substr(klammer + 2));
  if (!(rest >> e.zustand >> e.eltern >> e.gruppe >> e.sitzung)) return false;
  std::string feld;
  for (int i = 4; i < 19; ++i) rest >> feld;  // up to the start time, field 22 of the line
  return static_cast<bool>(rest >> e.start);
}

std::map<int, Eintrag> alle() {
  std::map<int, Eintrag> prozesse;
  DIR* d = opendir("/proc");
  if (!d) return prozesse;
  while (dirent* e = readdir(d)) {
    char* ende = nullptr;
    long pid = std::strtol(e->d_name, &ende, 10);
    if (pid <= 0 || *ende) continue;
    Eintrag eintrag;
    if (lies(static_cast<int>(pid), eintrag)) prozesse[static_cast<int>(pid)] = eintrag;
  }
  closedir(d);
  return prozesse;
}

}  // namespace

void werdeErnter(bool an) {
#ifdef __linux__
  prctl(PR_SET_CHILD_SUBREAPER, an ? 1 : 0, 0, 0, 0);
#else
  (void)an;
#endif
}

unsigned long long startzeit(int pid) {
  Eintrag e;
  return lies(pid, e) && e.zustand != 'Z' ? e.start : 0;
}

std::vector<Prozess> halteAn(int wurzel) {
  std::vector<Prozess> gefunden;
  std::set<int> angehalten;
  // Until a round finds no one new: a process halted in the middle of starting another is seen next round.
  for (int runde = 0; runde < 20; ++runde) {
    const auto prozesse = alle();
    std::set<int> baum = {wurzel};
    bool neu = false;
    // Parents have smaller pids only until the pids wrap; repeat until the tree stops growing.
    for (bool gewachsen = true; gewachsen;) {
      gewachsen = false;
      for (const auto& [pid, e] : prozesse)
        if (!baum.count(pid) && baum.count(e.eltern)) gewachsen = baum.insert(pid).second || gewachsen;
    }
    for (int pid : baum) {
      if (pid == wurzel || angehalten.count(pid)) continue;
      const Eintrag& e = prozesse.at(pid);
      if (e.zustand == 'Z') continue;
      kill(pid, SIGSTOP);
      angehalten.insert(pid);
      gefunden.push_back({pid, e.start});
      neu = true;
    }
    if (!neu) break;
  }
  return gefunden;
}

std::vector<Prozess> adoptierte(int gruppe, unsigned long long seit, const std::vector<int>& ausser) {
  std::vector<Prozess> gefunden;
  const int ich = getpid();
  const int meineSitzung = getsid(0);
  for (const auto& [pid, e] : alle()) {
    if (e.eltern != ich || (e.sitzung == meineSitzung && e.gruppe != gruppe) || e.start < seit) continue;
    if (std::find(ausser.begin(), ausser.end(), pid) != ausser.end()) continue;
    gefunden.push_back({pid, e.start});
  }
  return gefunden;
}

void sende(const Prozess& p, int signal) {
  Eintrag e;
  if (lies(p.pid, e) && e.start == p.start) kill(p.pid, signal);
}

void ernte(std::vector<Prozess>& offen) {
  std::erase_if(offen, [](const Prozess& p) {
    int status;
    pid_t r = waitpid(p.pid, &status, WNOHANG);
    if (r == p.pid) return true;
    // Not ours (yet): still under its own parent, or gone.
    Eintrag e;
    return r < 0 && errno == ECHILD && !(lies(p.pid, e) && e.start == p.start);
  });
}

}  // namespace pelkon::nachkommen
