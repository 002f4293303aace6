#include "platform/qt/status_qt.h"

#include <QPainter>
#include <QPixmap>

namespace pelkon {
namespace {

// The icon theme's keyboard where a theme has one; otherwise an orange ring like the pointer ring.
QIcon bild() {
  QPixmap p(22, 22);
  p.fill(Qt::transparent);
  QPainter maler(&p);
  maler.setRenderHint(QPainter::Antialiasing);
  maler.setPen(QPen(QColor(0xD9, 0x57, 0x2B), 3));
  maler.drawEllipse(QRectF(3, 3, 16, 16));
  maler.end();
  return QIcon::fromTheme(QStringLiteral("input-keyboard"), QIcon(p));
}

}  // namespace

StatusQt::StatusQt(std::function<void()> oeffnen, std::function<void()> beenden) {
  QObject::connect(menue_.addAction(QStringLiteral("Leiste öffnen")), &QAction::triggered, &menue_,
                   [oeffnen] { oeffnen(); });
  QObject::connect(menue_.addAction(QStringLiteral("Beenden")), &QAction::triggered, &menue_,
                   [beenden] { beenden(); });
  symbol_.setIcon(bild());
  symbol_.setToolTip(QStringLiteral("Pelkon"));
  symbol_.setContextMenu(&menue_);
  QObject::connect(&symbol_, &QSystemTrayIcon::activated, &symbol_, [oeffnen](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::Trigger) oeffnen();
  });
  symbol_.show();
}

}  // namespace pelkon
