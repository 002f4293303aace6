/*
 * Turns virtual key codes and typed text into X keysyms: benannt is a fixed table, symbole decodes
 * UTF-8 and takes a text whole or not at all.
 */
#include "platform/linux/tasten/tastencodes.h"

#include <X11/keysym.h>
#include <glib.h>
#include <xkbcommon/xkbcommon.h>

namespace pelkon::tasten {

KeySym benannt(uint16_t code) {
  switch (code) {
    case 36: return XK_Return;
    case 48: return XK_Tab;
    case 49: return XK_space;
    case 51: return XK_BackSpace;
    case 53: return XK_Escape;
    case 76: return XK_KP_Enter;
    case 117: return XK_Delete;
    case 114: return XK_Insert;
    case 115: return XK_Home;
    case 116: return XK_Prior;
    case 119: return XK_End;
    case 121: return XK_Next;
    case 123: return XK_Left;
    case 124: return XK_Right;
    case 125: return XK_Down;
    case 126: return XK_Up;
    case 122: return XK_F1;
    case 120: return XK_F2;
    case 99: return XK_F3;
    case 118: return XK_F4;
    case 96: return XK_F5;
    case 97: return XK_F6;
    case 98: return XK_F7;
    case 100: return XK_F8;
    case 101: return XK_F9;
    case 109: return XK_F10;
    case 103: return XK_F11;
    case 111: return XK_F12;
    // Code 0 ends here, for one; X11Ereignisse::xCode then uses its evdev place, 30 + 8 = 38.
    default: return NoSymbol;
  }
}

std::vector<KeySym> symbole(const std::string& zeichen) {
  std::vector<KeySym> syms;
  // Checked before the loop: g_utf8_get_char needs valid UTF-8, and the loop would stop early at a
  // NUL inside the text.
  if (!g_utf8_validate(zeichen.data(), static_cast<gssize>(zeichen.size()), nullptr) ||
      zeichen.find('\0') != std::string::npos)
    return {};
  for (const char* p = zeichen.c_str(); *p; p = g_utf8_next_char(p)) {
    gunichar c = g_utf8_get_char(p);
    // One refused code point drops everything: "a" followed by a newline (0x0a) gives an empty
    // list, not the keysym of "a".
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029) return {};
    KeySym s = xkb_utf32_to_keysym(c);
    if (s == NoSymbol) return {};
    syms.push_back(s);
  }
  return syms;
}

}  // namespace pelkon::tasten
