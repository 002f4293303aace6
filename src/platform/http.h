#pragma once
// One HTTP POST, for the local model server.

#include <optional>
#include <string>

namespace pelkon {

struct Antwort {
  long status = 0;                 // 0 when no response arrived
  std::string body;                // what arrived, possibly partial
  std::optional<std::string> transportFehler;  // connection refused, time-out and the like
};

// Posts `body` to `url` with a JSON content type and waits at most `timeout` seconds. Never throws for
// network failures; they come back in transportFehler.
Antwort post(const std::string& url, const std::string& body, double timeout);

}  // namespace pelkon
