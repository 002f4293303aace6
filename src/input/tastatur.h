#pragma once
// Pressing key combinations and typing text into a process.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/plattform.h"

namespace pelkon {

// The virtual key code (0–49) that produces this one-character text without modifiers, or none.
std::optional<uint16_t> zeichenTaste(Ereignisse& e, std::string_view zeichen);
// A recognised combination: the key and its modifier flags.
struct Tastendruck {
  uint16_t code = 0;
  uint64_t flags = 0;
  // The key types a character of its own (a key of the layout or the space bar).
  bool zeichen = false;
};
// The key and flags of a combination as written, or none when it is not recognised. An empty piece
// ("ctrl++q", "ctrl+q+") is no key: such a spelling is not recognised rather than guessed at.
std::optional<Tastendruck> erkenne(Ereignisse& e, std::string_view kombination);
// Whether the combination needs the user's yes: it presses the same keys as one of heikleTasten,
// whatever its spelling, modifier order or repetitions; command and control press the same key here.
// Control+Alt+Backspace, which can end the X session, needs it too.
bool istHeikleTaste(Ereignisse& e, std::string_view kombination);
// The key only moves on without changing what the focused field holds: Tab and Shift+Tab, Escape, the arrows,
// Home, End and the page keys, with no modifier but shift.
bool bewegtNur(const Tastendruck& d);
// The key pastes the clipboard: ctrl+v, ctrl+shift+v (command or control, any further modifier), shift+insert.
bool fuegtEin(Ereignisse& e, const Tastendruck& d);
// Asked right before each key goes down, with that key (a typed character counts as a key of its own with
// `zeichen` set); false stops there, and nothing more is posted.
using Torwache = std::function<bool(const Tastendruck&)>;
// Presses and releases a combination; false when it is not recognised (nothing posted), the platform
// refused to post, or the guard refused the key.
bool druecke(Plattform& p, std::string_view kombination, int32_t pid, const Torwache& wache = {});
// Types the text, one event pair per user-perceived character; false when the platform or the guard refused.
bool schreibe(Plattform& p, std::string_view text, int32_t pid, const Torwache& wache = {});

}  // namespace pelkon
