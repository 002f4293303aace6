#pragma once
// The bar on an offscreen window for tests: the real view over a real Zustand, with a controller
// that only records what the controls asked for.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <memory>
#include <string>
#include <vector>

#include "shell/leiste/leiste.h"
#include "shell/leiste/modell.h"
#include "shell/zustand.h"

namespace pelkon::leiste {

struct Mitschrift : Bedienung {
  std::vector<std::string> rufe;
  void mikro() override { rufe.push_back("mikro"); }
  void start() override { rufe.push_back("start"); }
  void stopp() override { rufe.push_back("stopp"); }
  void zu() override { rufe.push_back("zu"); }
  void esc() override { rufe.push_back("esc"); }
  void antwort(bool ja) override { rufe.push_back(ja ? "ja" : "nein"); }
  void rechtHolen() override { rufe.push_back("rechtHolen"); }
};

// The margin's colour in grabs: offscreen grabs are opaque, so the transparent margin shows this.
inline const QColor schluessel(0, 255, 0);

struct Buehne {
  Zustand z;
  Mitschrift s;
  LeisteModell modell{z, s};
  std::unique_ptr<QQuickView> fenster = std::make_unique<QQuickView>();
  bool geladen = false;

  explicit Buehne(bool dunkel = false) {
    modell.setzeUmgebung(dunkel, false);
    fenster->setColor(schluessel);
    geladen = lade(*fenster, modell);
    fenster->show();
    ruhe();
  }
  // Lets the scheduled reads, layouts and short animations run.
  void ruhe(int ms = 0) {
    QCoreApplication::processEvents();
    if (ms > 0) {
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
  }
  QImage bild() {
    ruhe(200);
    return fenster->grabWindow().convertToFormat(QImage::Format_RGB32);
  }
  QQuickItem* item(const char* name) { return fenster->rootObject()->findChild<QQuickItem*>(name); }
};

}  // namespace pelkon::leiste
