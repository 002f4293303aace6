#pragma once
// The real peers the model tests talk to: the scripted model server and the stand-in claude.

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/prozess/prozess.h"
#include "tempordner.h"

namespace pelkon::test {

namespace fs = std::filesystem;
using nlohmann::json;

inline const std::string quelle = PELKON_QUELLE;

// The back ends' failure texts.
inline constexpr const char* laeuftNicht = "Die lokale KI läuft nicht. Öffne Ollama und versuch es noch mal.";
inline constexpr const char* unverstaendlich = "Die lokale KI antwortet nicht richtig.";
inline constexpr const char* claudeWeg = "Claude hat die Verbindung beendet.";

// A private directory, removed afterwards.
class Ordner : public Tempordner {
 public:
  std::string operator/(const std::string& name) const { return pfad() + "/" + name; }
};

inline void schreibeDatei(const std::string& pfad, const std::string& inhalt) {
  fs::create_directories(fs::path(pfad).parent_path());
  std::ofstream(pfad, std::ios::binary) << inhalt;
}

inline std::string leseDatei(const std::string& pfad) {
  std::ifstream f(pfad, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The complete lines only: a peer may be in the middle of writing the last one.
inline std::vector<json> jsonZeilen(const std::string& pfad) {
  std::vector<json> zeilen;
  const std::string inhalt = leseDatei(pfad);
  for (size_t anfang = 0, ende; (ende = inhalt.find('\n', anfang)) != std::string::npos; anfang = ende + 1)
    if (ende > anfang) zeilen.push_back(json::parse(inhalt.substr(anfang, ende - anfang)));
  return zeilen;
}

// One line of /proc/<pid>/stat, as far as the tests look at it.
struct Prozesseintrag {
  char zustand;
  int eltern, gruppe;
  std::string name;  // pid and command, for messages
};

inline std::map<int, Prozesseintrag> prozesse() {
  std::map<int, Prozesseintrag> alle;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream f(e.path() / "stat");
    std::string zeile;
    std::getline(f, zeile);
    auto klammer = zeile.rfind(')');
    if (klammer == std::string::npos) continue;
    std::istringstream rest(zeile.substr(klammer + 2));
    Prozesseintrag p;
    if (rest >> p.zustand >> p.eltern >> p.gruppe) {
      p.name = zeile.substr(0, klammer + 1) + " " + p.zustand;
      alle[std::stoi(name)] = p;
    }
  }
  return alle;
}

// Whether a live (non-zombie) process is in the group.
inline bool gruppeLebt(int pgid) {
  for (const auto& [pid, p] : prozesse())
    if (p.gruppe == pgid && p.zustand != 'Z') return true;
  return false;
}

// Processes below this one, the one `ausser` and what is under it left out; zombies count, since they must be
// reaped too.
inline std::vector<std::string> nachkommen(int ausser) {
  const auto alle = prozesse();
  std::set<int> unten = {getpid()};
  for (bool gewachsen = true; gewachsen;) {
    gewachsen = false;
    for (const auto& [pid, p] : alle)
      if (pid != ausser && !unten.count(pid) && unten.count(p.eltern)) gewachsen = unten.insert(pid).second;
  }
  std::vector<std::string> gefunden;
  for (int pid : unten)
    if (pid != getpid()) gefunden.push_back(alle.at(pid).name);
  return gefunden;
}

inline bool gibtEs(int pid) { return fs::exists("/proc/" + std::to_string(pid)); }

template <class Bedingung>
bool binnen(std::chrono::milliseconds frist, Bedingung bedingung) {
  auto bis = std::chrono::steady_clock::now() + frist;
  while (std::chrono::steady_clock::now() < bis) {
    if (bedingung()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return bedingung();
}

// The scripted model server on a free loopback port.
class OllamaSkript {
 public:
  explicit OllamaSkript(const json& szenario) {
    schreibeDatei(ordner / "szenario.json", szenario.dump());
    Aufruf a;
    a.programm = "/usr/bin/python3";
    a.argumente = {quelle + "/tools/ollama_skript.py", "--szenario", ordner / "szenario.json", "--protokoll",
                   ordner / "protokoll.jsonl"};
    a.umgebung = umgebung();
    a.mitEingabe = false;
    kind = Kind::starte(a);
    std::string zeile;
    while (zeile.find('\n') == std::string::npos) {
      auto stueck = kind->lies();
      if (!stueck) throw std::runtime_error("the scripted server did not start");
      zeile += *stueck;
    }
    port = std::stoi(zeile);
  }
  ~OllamaSkript() {
    kind->beende(std::chrono::milliseconds(500));
    kind->warte();
  }
  std::vector<json> anfragen() const { return jsonZeilen(ordner / "protokoll.jsonl"); }

  Ordner ordner;
  std::shared_ptr<Kind> kind;
  int port = 0;
};

// A private home with the stand-in claude at one of the candidate places.
inline void installiereClaude(const std::string& heim, const json& szenario,
                              const std::string& ort = "/.local/bin/claude") {
  fs::create_directories(fs::path(heim + ort).parent_path());
  fs::create_symlink(quelle + "/tools/claude_stellvertreter.py", heim + ort);
  schreibeDatei(heim + "/claude_szenario.json", szenario.dump());
}

inline std::vector<int> claudePids(const std::string& heim) {
  std::vector<int> pids;
  std::ifstream f(heim + "/claude_pids");
  for (int pid; f >> pid;) pids.push_back(pid);
  return pids;
}

}  // namespace pelkon::test
