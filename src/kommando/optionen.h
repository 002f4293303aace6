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

  // Without a command of its own the call starts (or reaches) the assistant; --zeigen only shows its bar at once.
  bool assistent() const { return !beenden && !vorschau && !hilfe && !version && !einrichten && !ziel; }
};

// The arguments after the program name.
std::span<const char* const> argumente(int argc, const char* const* argv);

// Reads the arguments after the program name into `aus`. On a usage error returns the German
// reason; `aus` is then unspecified.
std::optional<std::string> zerlege(std::span<const char* const> argumente, Optionen& aus);

// Short German usage text, ending with a line feed.
extern const std::string_view nutzung;

}  // namespace pelkon::kommando
