/*
 * Turns the command line into an Optionen or a German reason why it cannot be used. argumente cuts
 * off the program name; zerlege reads the rest in one pass and checks only afterwards which
 * options go together, so their order does not matter. starte in kommando.cpp then picks the
 * command from the result.
 */
#include "kommando/optionen.h"

#include <string_view>

#include "rules/text.h"

namespace pelkon::kommando {

// const alone would keep this name local to the file; the extern declaration in optionen.h, seen
// first, makes it visible elsewhere.
const std::string_view nutzung =
    "Aufruf: pelkon [--zeigen | --beenden]\n"
    "       pelkon --vorschau [--ziel TEXT] [--programm NAME]\n"
    "       pelkon --ziel TEXT [--programm NAME]\n"
    "       pelkon --einrichten\n"
    "       pelkon --help | --version\n"
    "\n"
    "  --zeigen          die Leiste gleich zeigen\n"
    "  --beenden         den laufenden Assistenten beenden\n"
    "  --vorschau        System- und Nutzernachricht des ersten Schritts als JSON ausgeben\n"
    "  --ziel TEXT       das Ziel; ohne --vorschau wird es gleich ausgeführt\n"
    "  --programm NAME   dieses laufende Programm statt des vordersten steuern\n"
    "  --einrichten      Pelkon für diese Sitzung einrichten (unter GNOME seine Erweiterung)\n"
    "  --help            diesen Text zeigen\n"
    "  --version         die Version zeigen\n";

namespace {

// The argument goes in unfiltered; nutzungsfehler passes the whole reason through fuerTerminal
// before printing.
std::string zitiert(std::string_view s) { return "„" + std::string(s) + "“"; }

}  // namespace

std::span<const char* const> argumente(int argc, const char* const* argv) {
  // argc can be 0, and argc - 1 would then wrap to a huge size_t.
  if (argc <= 1 || !argv) return {};
  return {argv + 1, static_cast<size_t>(argc - 1)};
}

std::optional<std::string> zerlege(std::span<const char* const> argumente, Optionen& aus) {
  aus = {};
  for (size_t i = 0; i < argumente.size(); ++i) {
    const std::string_view a = argumente[i] ? argumente[i] : "";

    // Switches must match whole: "--zeigen=1" is not found here and ends below as an unknown
    // option.
    bool* schalter = a == "--zeigen"     ? &aus.zeigen
                     : a == "--beenden"  ? &aus.beenden
                     : a == "--vorschau" ? &aus.vorschau
                     : a == "--help"     ? &aus.hilfe
                     : a == "--version"  ? &aus.version
                     : a == "--einrichten" ? &aus.einrichten
                                         : nullptr;
    if (schalter) {
      if (*schalter) return "Option " + zitiert(a) + " doppelt angegeben.";
      *schalter = true;
      continue;
    }

    // Cut at the first equals sign, so "--ziel=a=b" gives the value "a=b".
    const std::string_view name = a.substr(0, a.find('='));
    std::optional<std::string>* feld = name == "--ziel" ? &aus.ziel : name == "--programm" ? &aus.programm : nullptr;
    if (!feld) return (a.starts_with("-") ? "Unbekannte Option " : "Unerwartetes Argument ") + zitiert(a) + ".";
    if (*feld) return "Option " + zitiert(name) + " doppelt angegeben.";
    // True once there is an equals sign, even with nothing behind it: "--ziel=" has 7 characters
    // against 6 and gives an empty value.
    if (name.size() < a.size()) {
      *feld = std::string(a.substr(name.size() + 1));
    } else {
      // A following option is a forgotten value, not the value; "--ziel=--x" passes one that looks like it.
      if (i + 1 == argumente.size() || !argumente[i + 1] || std::string_view(argumente[i + 1]).starts_with("--"))
        return "Option " + zitiert(name) + " braucht einen Wert.";
      *feld = std::string(argumente[++i]);
    }
  }

  // A goal is what the user meant: blanks and line breaks around it are none of it, and nothing is no goal.
  if (aus.ziel) {
    aus.ziel = text::trimme(*aus.ziel, text::istLeerzeichen);
    // Only a goal that is to be run must not be empty: --vorschau accepts an empty one, and for
    // the other commands the checks below give the reason.
    if (aus.ziel->empty() && !aus.vorschau && !aus.zeigen && !aus.beenden && !aus.hilfe && !aus.version &&
        !aus.einrichten)
      return std::string("Das Ziel ist leer.");
  }

  const int befehle = aus.zeigen + aus.beenden + aus.vorschau + aus.hilfe + aus.version + aus.einrichten;
  if (befehle > 1) return std::string("Diese Optionen passen nicht zusammen.");
  if ((aus.zeigen || aus.beenden || aus.hilfe || aus.version || aus.einrichten) && (aus.ziel || aus.programm))
    return std::string("Diese Optionen passen nicht zusammen.");
  // Alone, --programm would pass as a call for the assistant, since assistent() does not look at
  // it.
  if (aus.programm && !aus.vorschau && !aus.ziel) return std::string("--programm braucht --ziel oder --vorschau.");
  return std::nullopt;
}

}  // namespace pelkon::kommando
