#pragma once
// Messaging programs and browsers: Return there may send something on the user's behalf.

#include <algorithm>
#include <array>
#include <string_view>

#include "rules/heikel.h"
#include "screen/bild.h"

namespace pelkon {

inline constexpr std::string_view botenMuster =
    "nachricht|message|whatsapp|discord|slack|teams|telegram|signal|mail|outlook|messenger|chatgpt|safari|chrome|"
    "firefox|edge|brave|arc|opera|vivaldi|zen|"
    // Linux's own: chat, IRC and mail clients and browsers whose names say none of the above.
    "chat|irc|chromium|pidgin|thunderbird|evolution|geary|konversation|quassel|polari|fractal|gajim|jami|"
    "linphone|skype|zoom|epiphany|falkon|konqueror|midori|librewolf|qutebrowser|seamonkey|tor browser";

// The kinds of desktop entry (its categories) that say so whatever the program is called.
inline constexpr std::array<std::string_view, 7> botenArten = {"Chat",      "InstantMessaging", "IRCClient",
                                                                "Email",     "Telephony",        "VideoConference",
                                                                "WebBrowser"};

// Tests every name of the program, as the blocking rule does: the shown name alone may hide what it is;
// and what its desktop entry says it is.
inline bool istBote(const Bild& bild) {
  if (passt(botenMuster, bild.app)) return true;
  for (const auto& n : bild.namen)
    if (passt(botenMuster, n)) return true;
  return std::any_of(bild.arten.begin(), bild.arten.end(), [](const std::string& a) {
    return std::find(botenArten.begin(), botenArten.end(), a) != botenArten.end();
  });
}

}  // namespace pelkon
