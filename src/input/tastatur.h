#pragma once
// Pressing key combinations and typing text into a process.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/plattform.h"

namespace pelkon {

// The virtual key code (0–49) that produces this one-character text without modifiers, or none.
std::optional<uint16_t> zeichenTaste(Ereignisse& e, std::string_view zeichen);
// Presses and releases a combination; false when it is not recognised (nothing posted)
// or the platform refused to post.
bool druecke(Plattform& p, std::string_view kombination, int32_t pid);
// Types the text, one event pair per user-perceived character; false when the platform refused.
bool schreibe(Plattform& p, std::string_view text, int32_t pid);

}  // namespace pelkon
