#pragma once
// How long a run bears with its thinker: the loop's policies as values of their own, tested on plain inputs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelkon {

// What the run makes of a reply.
enum class Zug : uint8_t {
  ausfuehren,  // its actions are carried out
  auslassen,   // none of it is done; the thinker is asked again
  aufgeben,    // the thinker is stuck: the run ends with `text`, or hands over
};

struct Urteil {
  Zug zug = Zug::ausfuehren;
  std::string_view text;  // with aufgeben: the final text
  bool operator==(const Urteil&) const = default;
};

// Replies that get nowhere: an unreadable one, or the reply of the step before once more. One is borne; the
// next of either kind before a readable new reply ends the thinker's turn. A repeated reply still runs the
// first time (the window may have moved on); an unreadable one never runs.
class Stau {
 public:
  Urteil beurteile(std::string_view antwort, bool lesbar);

 private:
  bool gestaut_ = false;
  std::string vorige_;  // the last readable reply
};

// Failed actions; a success the history already holds twice more counts as one (the action gets nowhere).
class Fehlschlaege {
 public:
  explicit Fehlschlaege(int erlaubt) : erlaubt_(erlaubt) {}
  // After an action; true once more of them have failed than the thinker is allowed.
  bool zaehle(bool ok, bool wiederholt);

 private:
  int erlaubt_;
  int fehler_ = 0;
};

// Whether the history holds the success `text` of this step at least three times, this step's line included.
bool wiederholt(const std::vector<std::string>& verlauf, std::string_view text);

// What a thinker is allowed before the run gives up on it, and whether it then offers the hand-over to Claude.
struct Ausdauer {
  int fehler;
  bool uebergabe;
};
inline constexpr Ausdauer lokaleAusdauer{1, true};
inline constexpr Ausdauer claudeAusdauer{3, false};

// The patience with one thinker; a hand-over starts a fresh one.
struct Geduld {
  explicit Geduld(Ausdauer a) : ausdauer(a), fehlschlaege(a.fehler) {}
  Ausdauer ausdauer;
  Stau stau;
  Fehlschlaege fehlschlaege;
};

// A run ends after this many steps whatever happened.
inline constexpr int hoechsteSchritte = 12;

}  // namespace pelkon
