#include "model/denker.h"

#include <system_error>
#include <thread>

#include "model/heim.h"
#include "platform/http/http.h"
#include "platform/prozess/prozess.h"
#include "protocol/aktion.h"
#include "protocol/fehler.h"
#include "protocol/regeln.h"

namespace pelkon {

using nlohmann::json;

namespace {

constexpr const char* nichtDa = "Die lokale KI läuft nicht. Öffne Ollama und versuch es noch mal.";
constexpr const char* unverstaendlich = "Die lokale KI antwortet nicht richtig.";
constexpr const char* claudeWeg = "Claude hat die Verbindung beendet.";

// Bytes that are not UTF-8 become U+FFFD instead of failing the request with the JSON writer's English text.
std::string alsText(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::vector<std::string> claudeArgumente() {
  return {"-p",      "--input-format", "stream-json", "--output-format", "stream-json",
          "--verbose", "--model",      "sonnet",      "--tools",         "",
          "--setting-sources", "",     "--strict-mcp-config", "--no-session-persistence",
          "--system-prompt", std::string(regeln)};
}

const json& antwortSchema() {
  static const json schema = [] {
    json typen = json::array();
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

Denker::Denker(bool claude, Anschluss anschluss) : claude(claude), anschluss_(std::move(anschluss)) {}

// A child must never outlive the client that started it.
Denker::~Denker() {
  std::lock_guard l(prozessSchloss_);
  if (p) p->beende();
}

std::string Denker::frage(const std::string& prompt) { return claude ? ueberClaude(prompt) : lokal(prompt); }

std::string Denker::heim() const { return anschluss_.heim.empty() ? pelkon::heim() : anschluss_.heim; }

std::shared_ptr<Kind> Denker::starteClaude() {
  const std::string h = heim();
  std::string programm;
  for (const std::string& kandidat :
       {h + "/.local/node/bin/claude", h + "/.local/bin/claude", std::string("/opt/homebrew/bin/claude"),
        std::string("/usr/local/bin/claude")}) {
    if (ausfuehrbar(kandidat)) {
      programm = kandidat;
      break;
    }
  }
  if (programm.empty()) throw Fehler("Claude Code ist nicht installiert.");

  Aufruf aufruf;
  aufruf.programm = programm;
  aufruf.argumente = claudeArgumente();
  aufruf.umgebung = umgebung();
  setze(aufruf.umgebung, "PATH", h + "/.local/node/bin:/opt/homebrew/bin:/usr/bin:/bin");
  setze(aufruf.umgebung, "MAX_THINKING_TOKENS", "0");
  aufruf.verzeichnis = tempVerzeichnis();
  std::shared_ptr<Kind> kind;
  try {
    kind = Kind::starte(aufruf);
  } catch (const std::system_error&) {
    throw Fehler("Claude Code ließ sich nicht starten.");
  }
  // Output left over from an earlier child belongs to no request of this one.
  rest.leere();
  return kind;
}

std::string Denker::ueberClaude(const std::string& prompt) {
  if (anschluss_.skript) return anschluss_.skript(claude, prompt);

  std::shared_ptr<Kind> kind;
  {
    std::lock_guard l(prozessSchloss_);
    if (angehalten_) throw Fehler(claudeWeg);
    if (!p) p = starteClaude();
    kind = p;  // our own reference: a stop from another thread drops p while we read
  }

  json nachricht = {{"type", "user"},
                    {"message",
                     {{"role", "user"}, {"content", json::array({{{"type", "text"}, {"text", prompt}}})}}}};
  json antwort;
  // A pipe that broke or failed reads as the child having gone; the system's text is not for the user.
  try {
    kind->schreibe(alsText(nachricht) + "\n");
    for (;;) {
      auto zeile = rest.naechste();
      if (!zeile) {
        if (rest.uebervoll()) {
          // No line feed will make this line usable, and the child's output is out of step from here on.
          rest.leere();
          {
            std::lock_guard l(prozessSchloss_);
            if (p == kind) p.reset();
          }
          kind->beende();
          throw Fehler(claudeWeg);
        }
        auto stueck = kind->lies();
        if (!stueck) throw Fehler(claudeWeg);
        rest.fuegeAn(*stueck);
        continue;
      }
      json j = json::parse(*zeile, nullptr, false);
      if (j.is_object() && j.contains("type") && j["type"].is_string() && j["type"] == "result") {
        antwort = std::move(j);
        break;
      }
    }
  } catch (const std::system_error&) {
    throw Fehler(claudeWeg);
  }

  const json* ergebnis = antwort.contains("result") && antwort["result"].is_string() ? &antwort["result"] : nullptr;
  if (antwort.contains("is_error") && antwort["is_error"].is_boolean() && antwort["is_error"].get<bool>())
    throw Fehler("Claude: " + (ergebnis ? ergebnis->get<std::string>() : std::string("Fehler")));
  return ergebnis ? ergebnis->get<std::string>() : std::string();
}

std::string Denker::lokal(const std::string& prompt) {
  if (anschluss_.skript) return anschluss_.skript(claude, prompt);
  json antwort = ollama(ollamaAnfrage(lokalesModell, prompt), anschluss_.frist, anschluss_.ollamaPort, &abbruch_);
  if (antwort.contains("message") && antwort["message"].is_object()) {
    const json& m = antwort["message"];
    if (m.contains("content") && m["content"].is_string()) return m["content"].get<std::string>();
  }
  return "";
}

void Denker::schluss() {
  if (anschluss_.skript) {
    if (anschluss_.skriptSchluss) anschluss_.skriptSchluss();
    return;
  }
  std::shared_ptr<Kind> kind;
  {
    std::lock_guard l(prozessSchloss_);
    kind.swap(p);
  }
  if (kind) kind->beende();
}

void Denker::stopp() {
  {
    std::lock_guard l(prozessSchloss_);
    angehalten_ = true;
  }
  abbruch_.ausloesen();
  schluss();
}

json Denker::ollama(const json& body, double timeout, int port, Abbruch* abbruch) {
  Antwort a = post("http://127.0.0.1:" + std::to_string(port) + "/api/chat", alsText(body), timeout, hoechstens, abbruch);
  if (a.abgebrochen) throw Fehler("Gestoppt.");
  // An answer cut off at the limit is no answer, even when its first part would parse.
  if (a.zuGross) throw Fehler(unverstaendlich);
  json antwort = json::parse(a.body, nullptr, false);
  if (antwort.is_object()) {
    if (antwort.contains("error") && antwort["error"].is_string())
      throw Fehler("Lokale KI: " + antwort["error"].get<std::string>());
    return antwort;
  }
  throw Fehler(a.transportFehler ? nichtDa : unverstaendlich);
}

void Denker::vorwaermen(int port) {
  json body = {{"model", modell},
               {"messages", json::array()},
               {"keep_alive", "5m"},
               {"options", {{"num_ctx", 12288}}}};
  std::thread([body = std::move(body), port] {
    try {
      ollama(body, 60.0, port);
    } catch (...) {
    }
  }).detach();
}

}  // namespace pelkon
