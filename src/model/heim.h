#pragma once
// The user's home directory and the settings built from it.

#include <string>

namespace pelkon {

// $HOME, else the password database's entry; without a trailing slash.
const std::string& heim();
// heim() + "/.local/share/kelvaron/pelkon.json"
const std::string& einstellungen();
// Whether the settings file at `pfad` selects Claude Code. Never fails.
bool mitClaude(const std::string& pfad);
bool mitClaude();

}  // namespace pelkon
