#include "rules/gesperrt.h"

#include <algorithm>

#include "rules/text.h"

namespace pelkon {

namespace {

// Linux programs of the same kinds (terminals, settings, key and password stores) whose names
// the fragments above miss. A name containing one of these is blocked.
const std::vector<std::string>& linuxTeile() {
  static const std::vector<std::string> teile = {
      "konsole",  "xterm",    "rxvt",          "tilix",         "terminator",     "terminology",
      "guake",    "yakuake",  "sakura",        "cool-retro-term", "cool retro term", "control-center", "systemsettings",
      "xfce4-settings", "lxqt-config", "seahorse", "gnome-keyring", "kwalletmanager", "kleopatra",
      "kgpg",     "zutty",    "mlterm",        "stterm",        "st-256color",    "xgterm",
      "yeahconsole", "putty", "qtpass",        "privacy assistant", "gringotts",   "nitrokey",      "yubikey",
      "yubico",   "ykman",    "pinentry",      "askpass",       "polkit",
  };
  return teile;
}

// Names that are harmless inside longer names ("Settings" in a program's own preferences window
// title) but that desktops give their settings, terminals and secret stores as the whole name.
const std::vector<std::string>& linuxGanzeNamen() {
  static const std::vector<std::string> namen = {
      "einstellungen", "settings", "settings manager", "control center", "steuerzentrale",
      "console",       "kgx",      "foot",             "footclient",     "foot client",
      "foot server",   "st",       "secrets",          "tilda",          "eterm",
      "pterm",         "termit",   "gpa",              "revelation",
  };
  return namen;
}

}  // namespace

const std::vector<std::string>& gesperrt() {
  static const std::vector<std::string> teile = {
      "passw",     "schlüsselbund", "keychain",    "bitwarden",           "lastpass",        "keepass",
      "dashlane",  "terminal",      "iterm",       "kitty",               "warp",            "ghostty",
      "alacritty", "wezterm",       "systemeinstellungen", "system settings", "banking",     "wallet",
      "claude",    "kelvaron",      "pelkon",      "codex",               "antigravity",     "skripteditor",
      "script editor", "automator",
  };
  return teile;
}

namespace {

bool gesperrterName(const std::string& klein) {
  auto enthalten = [&](const std::string& teil) { return text::enthaelt(klein, teil); };
  if (std::any_of(gesperrt().begin(), gesperrt().end(), enthalten)) return true;
  if (std::any_of(linuxTeile().begin(), linuxTeile().end(), enthalten)) return true;
  const std::string ganz = text::nfc(text::trimme(klein, text::istLeerzeichen));
  return std::find(linuxGanzeNamen().begin(), linuxGanzeNamen().end(), ganz) != linuxGanzeNamen().end();
}

}  // namespace

// As written and as read: full-width letters or an invisible character inside the name block it just the same.
bool istGesperrt(std::string_view name) {
  if (name.empty()) return false;
  return gesperrterName(text::klein(name)) || gesperrterName(text::klein(text::gelesen(name)));
}

bool istGesperrt(const std::vector<std::string>& namen) {
  return std::any_of(namen.begin(), namen.end(), [](const std::string& n) { return istGesperrt(n); });
}

bool istGesperrt(const Programm& programm) {
  return istGesperrt(programm.name) || istGesperrt(programm.weitereNamen);
}

}  // namespace pelkon
