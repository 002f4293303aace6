#pragma once
// Where a window's accessibility coordinates begin on the screen. Programs on Wayland report their
// elements relative to their window, and which corner of the window that is depends on the toolkit.

#include <string_view>

#include "platform/fensterverwalter.h"

namespace pelkon {

enum class Werkzeug { gtk3, gtk4, qt, anderes };

// From the toolkit name and version the program gives the accessibility bus.
Werkzeug werkzeugAus(std::string_view name, std::string_view version);

// The screen point of the window's accessibility origin; `atspi` is the size its frame reports.
//  - X11 (GTK 4 there): the visible frame, inside a client-side shadow;
//  - GTK 3 on Wayland: the buffer with its shadow;
//  - GTK 4 on Wayland: the visible frame;
//  - Qt on Wayland: the buffer plus the title bar and borders Qt draws itself where the compositor
//    draws none, read from how much larger the buffer is than the frame it reports (none under a
//    compositor that decorates the window).
Punkt fensterUrsprung(const Fensterinfo& fenster, Werkzeug werkzeug, Groesse atspi);

}  // namespace pelkon
