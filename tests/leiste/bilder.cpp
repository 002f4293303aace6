// leiste_bilder DIR [COLOUR]: saves the bar's typical screens, light and dark, as PNG files in DIR
// (the pictures in the README). The margin is transparent, as on a desktop with a compositor, or
// shows COLOUR (a name or #RRGGBB) to look at the shadow.
#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <cstdio>

#include "buehne.h"
#include "szenen.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QQuickWindow::setDefaultAlphaBuffer(true);
  QGuiApplication app(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "Aufruf: leiste_bilder ORDNER [FARBE]\n");
    return 2;
  }
  QDir().mkpath(argv[1]);
  for (bool dunkel : {false, true}) {
    for (const auto& szene : pelkon::leiste::szenen()) {
      pelkon::leiste::Buehne b(dunkel);
      b.fenster->setColor(argc == 3 ? QColor(argv[2]) : QColor(Qt::transparent));
      szene.stelle(b.z);
      b.ruhe(200);
      QImage bild = b.fenster->grabWindow();
      QString datei = QString("%1/leiste-%2-%3.png").arg(argv[1], QString::fromStdString(szene.name),
                                                         dunkel ? "dunkel" : "hell");
      if (!b.geladen || !bild.save(datei)) {
        std::fprintf(stderr, "%s: nicht gespeichert\n", qPrintable(datei));
        return 1;
      }
    }
  }
  return 0;
}
