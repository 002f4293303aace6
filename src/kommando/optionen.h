#pragma once
// The options of the command line.

#include <optional>
#include <span>
#include <string>

namespace pelkon::kommando {

struct Optionen {
  bool zeigen = false;
  bool beenden = false;
  bool vorschau = false;
  bool hilfe = false;
  bool version = false;
  bool einrichten = false;
  std::optional<std::string> ziel;
  std::optional<std::string> programm;
};

// Reads the arguments after the program name into `aus`. On a usage error returns the German
// reason; `aus` is then unspecified.
std::optional<std::string> zerlege(std::span<const char* const> argumente, Optionen& aus);

// Short German usage text, ending with a line feed.
extern const std::string_view nutzung;

}  // namespace pelkon::kommando
