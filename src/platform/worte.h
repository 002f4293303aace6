#pragma once
// How this platform names what the bar talks about: its keys as its keyboards label them (screen readers read
// these names too) and the switch that lets Pelkon read and operate programs.

#include <string_view>

namespace pelkon::worte {

#ifdef __APPLE__
inline constexpr std::string_view jaTaste = "⌘↩";          // answers yes in a question
inline constexpr std::string_view kuerzel = "⌥⇧Leertaste";  // held, it records a goal
// The permission row: what is missing, and its button.
inline constexpr std::string_view rechtText =
    "Damit Pelkon klicken und tippen kann, braucht es einmal die Bedienungshilfen. Schalte dort „Pelkon“ ein.";
inline constexpr std::string_view rechtKnopf = "Einstellungen öffnen";
#else
inline constexpr std::string_view jaTaste = "Strg+↩";
inline constexpr std::string_view kuerzel = "Alt+⇧+Leertaste";
// The button switches the desktop's accessibility bus on at once.
inline constexpr std::string_view rechtText =
    "Damit Pelkon Programme lesen, klicken und tippen kann, braucht es die Bedienungshilfen des Schreibtischs. "
    "Sie sind ausgeschaltet.";
inline constexpr std::string_view rechtKnopf = "Bedienungshilfen einschalten";
#endif

}  // namespace pelkon::worte
