#pragma once
// Text from programs and models on the way to a terminal: nothing in it may steer the terminal.

#include <string>
#include <string_view>

namespace pelkon {

// The text with every control character and every escape sequence (as a whole) replaced by U+FFFD;
// line feeds and tabs stay, CR LF becomes a line feed. A string sequence (a window title, a hyperlink)
// keeps its content as plain text, so nothing is hidden. Bidirectional overrides, isolates and marks,
// which reorder what the terminal shows, count as control characters; broken UTF-8 becomes U+FFFD too.
std::string fuerTerminal(std::string_view text);

}  // namespace pelkon
