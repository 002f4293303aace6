#pragma once
// Workspace: running programs, launching programs and web addresses.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelkon {

// A running program.
struct Programm {
  int32_t pid = 0;
  // The name shown to the user (may be empty; the snapshot then says "?").
  std::string name;
  // Every other name the program is known by (toolkit name, process name …);
  // the blocking rule tests each of them.
  std::vector<std::string> weitereNamen;
  // The kinds of program its desktop entry names (its categories: "Chat", "WebBrowser" …).
  std::vector<std::string> arten = {};
  bool operator==(const Programm&) const = default;
};

class Arbeitsplatz {
 public:
  virtual ~Arbeitsplatz() = default;

  virtual std::optional<Programm> vorne() = 0;
  // The running program of a process with its names as they are now (a program may rename itself and its
  // window); none when the process is gone.
  virtual std::optional<Programm> programmVon(int32_t pid) = 0;
  virtual bool aktiviere(const Programm& programm) = 0;
  // Launches the program at `ort` (or activates it), optionally handing it a document (a web address).
  // `fertig` receives the running program or none, on any thread, possibly after the caller stopped waiting.
  virtual void oeffne(const std::string& ort, const std::optional<std::string>& dokument, bool aktivieren,
                      std::function<void(std::optional<Programm>)> fertig) = 0;
  // Location of the program that opens this web address by default.
  virtual std::optional<std::string> browserFuer(const std::string& adresse) = 0;
  // The name the file browser shows for a program location.
  virtual std::string anzeigeName(const std::string& ort) = 0;
  // The programs running now that can be operated, each with every name it is known by (display name first).
  virtual std::vector<Programm> laufende() { return {}; }
};

}  // namespace pelkon
