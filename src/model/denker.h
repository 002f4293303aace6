#pragma once
// The thinker of a run: what answers each step's message. A run is handed its thinkers; the program's are
// the local model over HTTP and Claude Code as a child, the tests' a script.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pelkon {

enum class Denkart : uint8_t { lokal, claude };

class Denker {
 public:
  virtual ~Denker() = default;
  virtual Denkart art() const = 0;
  // The reply to one step message; throws Fehler with the text for the user.
  virtual std::string frage(const std::string& prompt) = 0;
  // Ends what the thinker holds (a child) and returns at once. Safe from another thread.
  virtual void schluss() = 0;
  // The run was stopped: a request under way ends, schluss(), and no later request starts a child (one
  // could otherwise start in the moment between the run's stop check and its request, and the stop would
  // wait for its answer). Safe from another thread.
  virtual void stopp() = 0;
};

// The thinkers of one run: the one it starts with, and the one a hand-over brings, built only when the user
// takes it (none: the run offers no hand-over).
struct Denkerwahl {
  std::shared_ptr<Denker> anfang;
  std::function<std::shared_ptr<Denker>()> uebergabe;
};

// Where the back ends are reached. The program uses the defaults; tests point them at their peers.
struct Anschluss {
  std::string heim;        // home directory for the Claude candidates and PATH; empty: heim()
  int ollamaPort = 11434;  // the local model server on 127.0.0.1
  double frist = 60.0;     // seconds a local request may take
  // When set, answers every request in place of both back ends (run tests on the simulated desktop).
  // It receives whether it stands for Claude and the step prompt; an exception it throws is the request's error.
  std::function<std::string(bool claude, const std::string& prompt)> skript;
  // Called by schluss() when `skript` is set, so a scripted request can be released by a stop.
  std::function<void()> skriptSchluss;
};

// The thinker of a kind: the script where `anschluss` has one, else the real back end.
std::shared_ptr<Denker> baueDenker(Denkart art, const Anschluss& anschluss);
// A run's thinkers as the program chooses them: Claude alone, or the local model with Claude to hand over to.
Denkerwahl denkerwahl(bool claude, const Anschluss& anschluss);

}  // namespace pelkon
