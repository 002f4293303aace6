#pragma once
// X11 windows of programs: connection, properties, stacking, activation, the window at a point.

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace pelkon::x11 {

// Closes a connection; one whose display went away is only let go of (see fenster_x11.cpp).
struct Schliesser {
  void operator()(Display* d) const;
};
using Verbindung = std::unique_ptr<Display, Schliesser>;

// A connection of its own to $DISPLAY, or nullptr without one. X errors about windows that vanished
// in the meantime, and the loss of the display, are swallowed instead of ending the process.
Verbindung verbinde();

Atom atom(Display* d, const char* name);
// The 32-bit values of a window property (empty when it is missing).
std::vector<unsigned long> zahlen(Display* d, Window w, const char* name);
std::optional<std::string> text(Display* d, Window w, const char* name);

std::optional<Window> aktivesFenster(Display* d);
// The window of a program (the first with a pid from the focus upwards) that has the keyboard focus.
std::optional<Window> fokusFenster(Display* d);
std::optional<int32_t> pidVon(Display* d, Window w);
// The managed client windows, bottom to top.
std::vector<Window> stapel(Display* d);
// The topmost client window of a process.
std::optional<Window> fensterVon(Display* d, int32_t pid);
// Res_name and res_class of WM_CLASS.
std::vector<std::string> klassen(Display* d, Window w);

// Whether the keyboard focus lies in a window of this process, and that process's window is the
// active one: X11 hands keys to the focused window, whoever was meant.
bool hatTastatur(Display* d, int32_t pid);
// Asks the window manager to activate the window and waits until it is active with the focus.
bool aktiviere(Display* d, Window w, std::chrono::milliseconds hoechstens);

// The client window shown topmost at a screen point, found through the stacking order of the
// root's children and then down to the window that carries WM_STATE.
std::optional<Window> clientBei(Display* d, int x, int y);
// The process whose window is topmost at a screen point (own short connection).
std::optional<int32_t> pidBei(double x, double y);

// For a watch's own thread: waits for the next event of its connection; false once a stop is
// requested or the display is gone.
bool naechstes(Display* d, std::stop_token halt, XEvent& e);

}  // namespace pelkon::x11
