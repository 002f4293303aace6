#pragma once
// Whether the desktop has a tray for a status item: a StatusNotifierWatcher on the session bus, or an X11
// system tray on the display. Free of Qt headers (GLib's and Qt's keywords do not mix).

namespace pelkon {

bool trayDa();

}  // namespace pelkon
