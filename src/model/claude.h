#pragma once
// Claude Code as a child process, spoken to in stream-json over its standard input and output.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/denker.h"
#include "model/zeilen.h"

namespace pelkon {

class Kind;  // a child process (platform/prozess/prozess.h)

class ClaudeDenker : public Denker {
 public:
  explicit ClaudeDenker(Anschluss anschluss = {}) : anschluss_(std::move(anschluss)) {}
  // A child must never outlive the client that started it.
  ~ClaudeDenker() override;
  ClaudeDenker(const ClaudeDenker&) = delete;
  ClaudeDenker& operator=(const ClaudeDenker&) = delete;

  Denkart art() const override { return Denkart::claude; }
  // Starts the child with the first request; it keeps the conversation until schluss().
  std::string frage(const std::string& prompt) override;
  // Asks the child to terminate and forgets it.
  void schluss() override;
  void stopp() override;

  // The most one line of the child's output may hold.
  static constexpr std::size_t hoechstens = 8u << 20;

 private:
  const Anschluss anschluss_;
  std::mutex prozessSchloss_;  // guards p
  std::shared_ptr<Kind> p;
  bool angehalten_ = false;       // guarded by prozessSchloss_
  Zeilenpuffer rest{hoechstens};  // output of the child not yet consumed

  std::shared_ptr<Kind> starteClaude();
  std::string heim() const;
};

// The argument vector of the Claude child after the program path.
std::vector<std::string> claudeArgumente();

}  // namespace pelkon
