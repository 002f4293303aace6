#pragma once
// KWin's scripting over the session bus (org.kde.KWin /Scripting): Pelkon hands KWin a short
// JavaScript, KWin runs it inside the compositor and calls Pelkon back with its result. Answers are
// taken only from KWin's own bus connection and only for the script that was sent.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace pelkon {

class KWinSkripte {
 public:
  KWinSkripte();
  ~KWinSkripte();
  KWinSkripte(const KWinSkripte&) = delete;
  KWinSkripte& operator=(const KWinSkripte&) = delete;

  // Whether KWin's scripting answers on this session bus.
  bool da();
  // Runs `rumpf`, the body of a JavaScript function, inside KWin; what it returns comes back as JSON.
  // None when KWin does not answer within `hoechstens` or the script failed.
  std::optional<std::string> fuehreAus(const std::string& rumpf,
                                       std::chrono::milliseconds hoechstens = std::chrono::milliseconds(2000));

 private:
  struct Innen;
  std::unique_ptr<Innen> innen_;
};

}  // namespace pelkon
