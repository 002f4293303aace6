#pragma once
// The desktop went away (its display connection broke): the program ends with one German text, and takes
// its runs and everything they started with it.

#include <functional>
#include <string>

namespace pelkon::abbruch {

inline const std::string desktopWegText = "Die Verbindung zum Desktop ist abgebrochen. Pelkon endet.";

// What the program does then, before it ends with exit status 1. Set once at start; without it a loss is
// only reported by the failing requests.
void beiDesktopWeg(std::function<void()> ende);
// Reports the loss from any thread, also from inside the display library: the ending runs once, on a thread
// of its own, and the caller returns at once.
void desktopWeg();
// The same on the calling thread, which then never returns (for a toolkit that would end the process in its
// own words right after). Returns at once when no ending is set.
void desktopWegHier();

}  // namespace pelkon::abbruch
