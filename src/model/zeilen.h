#pragma once
// Lines out of a byte stream that arrives in pieces: each byte is looked at once, however the pieces fall.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pelkon {

class Zeilenpuffer {
 public:
  explicit Zeilenpuffer(std::size_t hoechstens) : hoechstens_(hoechstens) {}

  void fuegeAn(std::string_view stueck) { daten_.append(stueck); }
  // The next complete line without its line feed; nothing while its line feed has not arrived.
  std::optional<std::string> naechste();
  // The unfinished line is longer than allowed: no line feed will make it usable.
  bool uebervoll() const { return daten_.size() - anfang_ > hoechstens_; }
  void leere();
  // The bytes not yet taken.
  std::string_view rest() const { return std::string_view(daten_).substr(anfang_); }

 private:
  std::string daten_;
  std::size_t anfang_ = 0;    // start of the unfinished line
  std::size_t geprueft_ = 0;  // no line feed before this position after anfang_
  std::size_t hoechstens_;
};

}  // namespace pelkon
