#pragma once
// The status item in the desktop's tray: Qt's tray icon speaks the StatusNotifierItem protocol to the
// desktop's watcher where there is one (KDE Plasma, GNOME with its extension, XFCE, LXQt …) and falls
// back to the X11 tray otherwise. Its menu holds "Leiste öffnen" and "Beenden"; a click opens the bar.

#include <QMenu>
#include <QSystemTrayIcon>
#include <functional>

namespace pelkon {

class StatusQt {
 public:
  StatusQt(std::function<void()> oeffnen, std::function<void()> beenden);

 private:
  QMenu menue_;
  QSystemTrayIcon symbol_;
};

}  // namespace pelkon
