#pragma once
// Key numbers shared by every way Pelkon types on Linux: the virtual key codes of the core, their
// places on the keyboard (evdev codes) and their X keysyms, which Wayland compositors use as well.

#include <X11/X.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pelkon::tasten {

// Evdev key codes at the places of the virtual key codes 0–50 on an ANSI keyboard (10 is the extra
// key of ISO keyboards). X and xkbcommon key codes are these plus 8.
inline constexpr std::array<uint8_t, 51> evdev = {
    30, 31, 32, 33, 35, 34, 44, 45, 46, 47,  //  0–9: A S D F H G Z X C V
    86, 48, 16, 17, 18, 19, 21, 20, 2,  3,   // 10–19: ISO B Q W E R Y T 1 2
    4,  5,  7,  6,  13, 10, 8,  12, 9,  11,  // 20–29: 3 4 6 5 = 9 7 - 8 0
    27, 24, 22, 26, 23, 25, 28, 38, 36, 40,  // 30–39: ] O U [ I P Return L J '
    37, 39, 43, 51, 53, 49, 50, 52, 15, 57,  // 40–49: K ; \ , / N M . Tab Space
    41,                                      // 50: `
};

// The keysym of a named key (Return, the arrows, F1 …), or NoSymbol.
KeySym benannt(uint16_t code);

// Keysyms of the code points of one character. A control character has none: typed, it would be a key
// (Return, Tab, Esc) that acts on the window instead of writing into the field. Nor has a line or paragraph
// separator: it is a line break, which only the field itself may take.
std::vector<KeySym> symbole(const std::string& zeichen);

}  // namespace pelkon::tasten
