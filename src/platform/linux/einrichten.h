#pragma once
// Setting Pelkon up for the desktop session: on GNOME its shell extension, installed and enabled for
// the user. What the user must do next is part of the result.

#include <string>

namespace pelkon {

enum class Sitzungsart { x11, gnomeWayland, kdeWayland, andereWayland, keine };

// From XDG_SESSION_TYPE, WAYLAND_DISPLAY, DISPLAY and XDG_CURRENT_DESKTOP.
Sitzungsart sitzungsart();

struct Einrichtung {
  bool ok = false;
  // Whether anything was written (a first setup, or an extension of an older Pelkon replaced).
  bool neu = false;
  std::string meldung;  // German, for the user
};

// Installs the extension under `daten` (the XDG data folder) as allowed for `programm` (this executable),
// and enables it in the shell's settings. `laeuft`: the running shell already answers for it.
Einrichtung richteGnomeEin(const std::string& daten, const std::string& programm, bool laeuft);

// The setup for this session; `heim` is the user's home folder.
Einrichtung richteEin(const std::string& heim);

// Whether the extension is installed for the user (without asking whether it runs).
bool gnomeEingerichtet(const std::string& heim);

// On KDE Plasma: the desktop entry under `daten` by which KWin lets `programm` use its fake input, and
// KDE's menu cache told of it.
Einrichtung richteKdeEin(const std::string& daten, const std::string& programm);
bool kdeEingerichtet(const std::string& daten, const std::string& programm);
std::string kdeEintrag(const std::string& programm);
// The same for this executable and the user's data folder.
bool kdeEingerichtet(const std::string& heim);

// What Pelkon cannot do without the extension, for a GNOME Wayland session where it does not answer.
extern const std::string gnomeFehlt;

}  // namespace pelkon
