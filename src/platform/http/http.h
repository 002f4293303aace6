#pragma once
// One HTTP POST, for the local model server.

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace pelkon {

struct Antwort {
  long status = 0;                 // 0 when no response arrived
  std::string body;                // what arrived, possibly partial
  std::optional<std::string> transportFehler;  // connection refused, time-out and the like
  bool zuGross = false;            // the body passed the limit and the request was ended
  bool abgebrochen = false;        // ended by Abbruch::ausloesen()
};

// Ends a request in flight from another thread, at once; a request that starts after it is ended too.
class Abbruch {
 public:
  void ausloesen();
  bool ausgeloest() const;

 private:
  friend Antwort post(const std::string&, const std::string&, double, std::size_t, Abbruch*);
  mutable std::mutex m_;
  bool aus_ = false;
  std::function<void()> wecker_;  // wakes the request's wait; set while one is in flight
};

// Posts `body` to `url` with a JSON content type and waits at most `timeout` seconds; a body longer than
// `hoechstens` bytes ends the request. Never throws for network failures; they come back in transportFehler.
Antwort post(const std::string& url, const std::string& body, double timeout, std::size_t hoechstens,
             Abbruch* abbruch = nullptr);

}  // namespace pelkon
