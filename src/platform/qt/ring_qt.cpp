#include "platform/qt/ring_qt.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace pelkon {

RingQt::RingQt(Rechteck rahmen, double eckenRadius, double linie, QColor farbe)
    : radius_(eckenRadius), linie_(linie), farbe_(farbe) {
  // Without the bypass hint the window manager would frame it, and the frame would catch clicks.
  setFlags(Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint |
           Qt::WindowStaysOnTopHint | Qt::Tool);
  QSurfaceFormat format;
  format.setAlphaBufferSize(8);
  setFormat(format);
  setGeometry(QRect(qRound(rahmen.x), qRound(rahmen.y), qRound(rahmen.breite), qRound(rahmen.hoehe)));
  // The outline's shape as the window's shape: right without a compositor, and nothing else covered.
  QPainterPath aussen, innen;
  rand(aussen, innen);
  setMask(QRegion(aussen.toFillPolygon().toPolygon()).subtracted(QRegion(innen.toFillPolygon().toPolygon())));
  show();
}

void RingQt::rand(QPainterPath& aussen, QPainterPath& innen) const {
  const QRectF r(0, 0, width(), height());
  const double innenRadius = std::max(0.0, radius_ - linie_);
  aussen.addRoundedRect(r, radius_, radius_);
  innen.addRoundedRect(r.adjusted(linie_, linie_, -linie_, -linie_), innenRadius, innenRadius);
}

void RingQt::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(QRect(0, 0, width(), height()), Qt::transparent);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath aussen, innen;
  rand(aussen, innen);
  p.fillPath(aussen.subtracted(innen), farbe_);
}

}  // namespace pelkon
