#pragma once
// The model client of one run: Claude Code as a child process, or the local model over HTTP.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/zeilen.h"
#include "platform/http/http.h"

namespace pelkon {

class Kind;  // a child process (platform/prozess/prozess.h)

// Where the back ends are reached. The program uses the defaults; tests point them at their peers.
struct Anschluss {
  std::string heim;        // home directory for the Claude candidates and PATH; empty: heim()
  int ollamaPort = 11434;  // the local model server on 127.0.0.1
  double frist = 60.0;     // seconds a local request may take
  // When set, answers every request in place of both back ends (run tests on the simulated desktop).
  // It receives the client's claude flag and the step prompt; an exception it throws is the request's error.
  std::function<std::string(bool claude, const std::string& prompt)> skript;
  // Called by schluss() when `skript` is set, so a scripted request can be released by a stop.
  std::function<void()> skriptSchluss;
};

class Denker {
 public:
  explicit Denker(bool claude, Anschluss anschluss = {});
  ~Denker();
  Denker(const Denker&) = delete;
  Denker& operator=(const Denker&) = delete;

  const bool claude;
  // The local model, for the requests and the warm-up alike.
  static constexpr const char* modell = "qwen3:8b";

  // Asks the chosen back end; returns the reply text or throws.
  std::string frage(const std::string& prompt);
  std::string ueberClaude(const std::string& prompt);
  std::string lokal(const std::string& prompt);
  // Asks the child to terminate and forgets it; returns at once. Safe from another thread.
  void schluss();
  // The run was stopped: schluss(), and no later request starts a child (one could otherwise start in the
  // moment between the run's stop check and its request, and the stop would wait for its answer).
  void stopp();

  // One POST to the local model server; returns the answer object or throws Fehler. `abbruch` ends it early.
  static nlohmann::json ollama(const nlohmann::json& body, double timeout, int port = 11434,
                               Abbruch* abbruch = nullptr);
  // The most a peer may send: an answer of the local model, one line of Claude's output.
  static constexpr std::size_t hoechstens = 8u << 20;
  // Warm-up of the local model on a background worker; returns at once.
  static void vorwaermen(int port = 11434);

 private:
  Anschluss anschluss_;
  std::mutex prozessSchloss_;  // guards p
  std::shared_ptr<Kind> p;
  bool angehalten_ = false;  // guarded by prozessSchloss_
  Zeilenpuffer rest{hoechstens};  // output of the child not yet consumed
  Abbruch abbruch_;                // ends a local request on stopp()

  std::shared_ptr<Kind> starteClaude();
  std::string heim() const;
};

// The body of one step request to the local model.
nlohmann::json ollamaAnfrage(const std::string& modell, const std::string& prompt);
// The reply format the local model is held to.
const nlohmann::json& antwortSchema();
// The argument vector of the Claude child after the program path.
std::vector<std::string> claudeArgumente();

}  // namespace pelkon
