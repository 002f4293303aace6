/*
 * Loads the bar's QML from the built-in resources and logs what fails.
 */
#include "shell/leiste/leiste.h"

#include <QQmlEngine>

namespace pelkon::leiste {

bool lade(QQuickView& fenster, LeisteModell& modell) {
  fenster.setResizeMode(QQuickView::SizeViewToRootObject);
  // Must precede setSource(), since initial properties are applied while the root object is
  // created.
  fenster.setInitialProperties({{"modell", QVariant::fromValue<QObject*>(&modell)}});
  fenster.setSource(QUrl(QStringLiteral("qrc:/pelkon/leiste/Leiste.qml")));
  if (fenster.status() != QQuickView::Ready) {
    for (const auto& f : fenster.errors()) qWarning("%s", qPrintable(f.toString()));
    return false;
  }
  return true;
}

}  // namespace pelkon::leiste
