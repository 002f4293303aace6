#include "model/denker.h"

#include "protocol/fehler.h"

namespace pelkon {

Denker::Denker(bool claude, Anschluss anschluss) : claude(claude), anschluss_(std::move(anschluss)) {}

Denker::~Denker() { schluss(); }

std::string Denker::frage(const std::string& prompt) { return claude ? ueberClaude(prompt) : lokal(prompt); }

std::string Denker::ueberClaude(const std::string& prompt) {
  if (anschluss_.skript) return anschluss_.skript(claude, prompt);
  throw Fehler("noch nicht");
}

std::string Denker::lokal(const std::string& prompt) {
  if (anschluss_.skript) return anschluss_.skript(claude, prompt);
  throw Fehler("noch nicht");
}

void Denker::schluss() {
  if (anschluss_.skript) {
    if (anschluss_.skriptSchluss) anschluss_.skriptSchluss();
    return;
  }
}

nlohmann::json Denker::ollama(const nlohmann::json&, double, int) { throw Fehler("noch nicht"); }

void Denker::vorwaermen(int) {}

}  // namespace pelkon
