/*
 * Sends each step as one self-contained HTTP request to an Ollama server on loopback and hands
 * back the message text of its answer. Nothing of earlier steps is kept here: the rules and the
 * prompt go along each time, together with a schema that bounds the reply. Requests and warm-up
 * share one POST function, which turns failures into Fehler texts.
 */
#include "model/lokal.h"

#include <thread>

#include "model/json_text.h"
#include "protocol/aktion.h"
#include "protocol/fehler.h"
#include "protocol/regeln.h"

namespace pelkon {

using nlohmann::json;

namespace {

constexpr const char* nichtDa = "Die lokale KI läuft nicht. Öffne Ollama und versuch es noch mal.";
constexpr const char* unverstaendlich = "Die lokale KI antwortet nicht richtig.";

}  // namespace

const json& antwortSchema() {
  static const json schema = [] {
    json typen = json::array();
    // The allowed types come from aktionsarten, so a new action enters the schema without a change
    // here.
    for (const Aktionsart& a : aktionsarten) typen.push_back(std::string(a.name));
    return json{
      {"type", "object"},
      {"required", {"aktionen"}},
      {"properties",
       {{"aktionen",
         {{"type", "array"},
          {"minItems", 1},
          {"maxItems", 8},
          {"items",
           {{"type", "object"},
            {"required", {"typ"}},
            {"properties",
             {{"typ",
               {{"type", "string"},
                {"enum", typen}}},
              {"id", {{"type", "integer"}}},
              {"text", {{"type", "string"}}},
              {"enter", {{"type", "boolean"}}}}}}}}}}}};
  }();
  return schema;
}

json ollamaAnfrage(const std::string& modell, const std::string& prompt) {
  return {{"model", modell},
          {"stream", false},
          {"think", false},
          {"format", antwortSchema()},
          {"keep_alive", "5m"},
          {"options", {{"num_ctx", 12288}, {"temperature", 0}, {"num_predict", 900}}},
          {"messages",
           json::array({{{"role", "system"}, {"content", std::string(regeln)}}, {{"role", "user"}, {"content", prompt}}})}};
}

std::string LokalerDenker::frage(const std::string& prompt) {
  json antwort = ollama(ollamaAnfrage(modell, prompt), anschluss_.frist, anschluss_.ollamaPort, &abbruch_);
  if (antwort.contains("message") && antwort["message"].is_object()) {
    const json& m = antwort["message"];
    if (m.contains("content") && m["content"].is_string()) return m["content"].get<std::string>();
  }
  return "";
}

json LokalerDenker::ollama(const json& body, double timeout, int port, Abbruch* abbruch) {
  Antwort a = post("http://127.0.0.1:" + std::to_string(port) + "/api/chat", alsText(body), timeout, hoechstens, abbruch);
  // Checked before the body, so a stop is reported as a stop and not as a bad answer.
  if (a.abgebrochen) throw Fehler(gestopptText);
  // An answer cut off at the limit is no answer, even when its first part would parse.
  if (a.zuGross) throw Fehler(unverstaendlich);
  json antwort = json::parse(a.body, nullptr, false);
  if (antwort.is_object()) {
    if (antwort.contains("error") && antwort["error"].is_string())
      throw Fehler("Lokale KI: " + antwort["error"].get<std::string>());
    return antwort;
  }
  // The transport flag counts only when no JSON object came: "[]" with the flag clear gives
  // unverstaendlich, an empty body with it set gives nichtDa.
  throw Fehler(a.transportFehler ? nichtDa : unverstaendlich);
}

void LokalerDenker::vorwaermen(int port) {
  // num_ctx matches ollamaAnfrage(), since Ollama loads the model anew when the context size
  // differs.
  json body = {{"model", modell},
               {"messages", json::array()},
               {"keep_alive", "5m"},
               {"options", {{"num_ctx", 12288}}}};
  // The thread is detached, so it owns its body and port; an exception leaving it would end the
  // program, hence the catch-all.
  std::thread([body = std::move(body), port] {
    try {
      ollama(body, 60.0, port);
    } catch (...) {
    }
  }).detach();
}

}  // namespace pelkon
