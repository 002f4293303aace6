#pragma once
// The ring overlay: an orange rounded outline above every window that clicks pass through.

#include <QColor>
#include <QPainterPath>
#include <QRasterWindow>

#include "platform/fenster.h"

namespace pelkon {

class RingQt : public QRasterWindow, public Ringfenster {
 public:
  RingQt(Rechteck rahmen, double eckenRadius, double linie, QColor farbe);
  void verstecke() override { hide(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void rand(QPainterPath& aussen, QPainterPath& innen) const;
  double radius_, linie_;
  QColor farbe_;
};

}  // namespace pelkon
