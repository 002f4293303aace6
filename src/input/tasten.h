#pragma once
// Key names, modifiers, the normal form of a combination, and the marker of Pelkon's own events.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace pelkon {

// Key name → virtual key code.
const std::map<std::string, uint16_t, std::less<>>& tasten();
// Modifier name → event flag.
const std::map<std::string, uint64_t, std::less<>>& modifikatoren();
// Lower case, no blanks, "cmd", "ctrl" and "alt" as modifier names.
std::string normTaste(std::string_view kombination);
// A combination as this platform's keyboards label it, for what the user reads ("ctrl+end" → "Strg+Ende" on
// Linux); a combination with an empty piece, and names it does not know, stay as written.
std::string tastenname(std::string_view kombination);

// Stamped into every synthetic key event ("PELKON" in ASCII).
inline constexpr int64_t marke = 0x50454C4B4F4E;

}  // namespace pelkon
