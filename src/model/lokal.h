#pragma once
// The local model behind an Ollama server, over HTTP on loopback.

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "model/denker.h"
#include "platform/http/http.h"

namespace pelkon {

class LokalerDenker : public Denker {
 public:
  explicit LokalerDenker(Anschluss anschluss = {}) : anschluss_(std::move(anschluss)) {}

  // The local model, for the requests and the warm-up alike.
  static constexpr const char* modell = "qwen3:8b";

  Denkart art() const override { return Denkart::lokal; }
  std::string frage(const std::string& prompt) override;
  void schluss() override {}
  void stopp() override { abbruch_.ausloesen(); }

  // One POST to the local model server; returns the answer object or throws Fehler. `abbruch` ends it early.
  static nlohmann::json ollama(const nlohmann::json& body, double timeout, int port = 11434,
                               Abbruch* abbruch = nullptr);
  // The most the server may send as one answer.
  static constexpr std::size_t hoechstens = 8u << 20;
  // Warm-up of the local model on a background worker; returns at once.
  static void vorwaermen(int port = 11434);

 private:
  const Anschluss anschluss_;
  Abbruch abbruch_;  // ends a request on stopp()
};

// The body of one step request to the local model.
nlohmann::json ollamaAnfrage(const std::string& modell, const std::string& prompt);
// The reply format the local model is held to.
const nlohmann::json& antwortSchema();

}  // namespace pelkon
