/*
 * Answers prompts through one long-lived Claude Code child that speaks JSON, one message per line.
 * The first request starts the child and later ones reuse it, so the conversation lives in that
 * process. A request writes its message, then collects output in the line buffer until a result
 * line arrives. One mutex guards the child pointer and the stop flag; it is released before the
 * slow reading and writing, so a stop can get in.
 */
#include "model/claude.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "model/heim.h"
#include "model/json_text.h"
#include "platform/prozess/prozess.h"
#include "protocol/fehler.h"
#include "protocol/regeln.h"

namespace pelkon {

using nlohmann::json;

namespace {

constexpr const char* claudeWeg = "Claude hat die Verbindung beendet.";

}  // namespace

std::vector<std::string> claudeArgumente() {
  return {"-p",      "--input-format", "stream-json", "--output-format", "stream-json",
          "--verbose", "--model",      "sonnet",      "--tools",         "",
          "--setting-sources", "",     "--strict-mcp-config", "--no-session-persistence",
          "--system-prompt", std::string(regeln)};
}

ClaudeDenker::~ClaudeDenker() {
  std::lock_guard l(prozessSchloss_);
  if (p) p->beende();
}

std::string ClaudeDenker::heim() const { return anschluss_.heim.empty() ? pelkon::heim() : anschluss_.heim; }

// Runs with prozessSchloss_ held by frage(), so two callers cannot both start a child.
std::shared_ptr<Kind> ClaudeDenker::starteClaude() {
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

std::string ClaudeDenker::frage(const std::string& prompt) {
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
      // The buffer is asked before the pipe: one piece may carry several lines, and reading first
      // could block while a finished line is already waiting.
      auto zeile = rest.naechste();
      if (!zeile) {
        if (rest.uebervoll()) {
          // No line feed will make this line usable, and the child's output is out of step from here on.
          rest.leere();
          {
            std::lock_guard l(prozessSchloss_);
            // schluss() may have taken p meanwhile and a later request set another; only our own
            // child is dropped.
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
      // With exceptions off, a line that is not JSON parses to a discarded value, fails
      // is_object() and is skipped like other message types.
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

void ClaudeDenker::schluss() {
  std::shared_ptr<Kind> kind;
  {
    std::lock_guard l(prozessSchloss_);
    // Taken out under the lock, ended outside it; a second call finds null and does nothing.
    kind.swap(p);
  }
  if (kind) kind->beende();
}

void ClaudeDenker::stopp() {
  {
    std::lock_guard l(prozessSchloss_);
    // Set before schluss(): a request that takes the lock later sees the flag, and one that came
    // earlier has left its child in p to be ended.
    angehalten_ = true;
  }
  schluss();
}

}  // namespace pelkon
