#include <xcb/xcb.h>

#include <QApplication>
#include <QCursor>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "platform/abbruch.h"
#include "platform/qt/ansage_qt.h"
#include "platform/qt/aussehen.h"
#include "platform/qt/qt.h"
#include "platform/qt/ring_qt.h"
#include "platform/qt/status_qt.h"
#include "platform/qt/traysuche.h"
#include "platform/qt/wecker_qt.h"

namespace pelkon {
namespace {

Rechteck rechteck(const QRect& r) { return {double(r.x()), double(r.y()), double(r.width()), double(r.height())}; }

// Asks the window manager to show the window on every desktop; it reads this whenever the window is
// mapped, so it is set before every showing.
void aufAllenSchreibtischen(QWindow& w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // The offscreen platform answers too, without a connection.
  if (!x11 || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  xcb_connection_t* c = x11->connection();
  if (!c) return;
  const char name[] = "_NET_WM_DESKTOP";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
  if (!atom) return;
  const uint32_t alle = 0xFFFFFFFF;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w.winId()), atom->atom, XCB_ATOM_CARDINAL,
                      32, 1, &alle);
  std::free(atom);
  xcb_flush(c);
}

// A compositing manager owns the screen's _NET_WM_CM_S<n> selection; without one, transparent pixels show
// black. The offscreen platform composes like one.
bool mitCompositor() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || QGuiApplication::platformName() != QLatin1String("xcb")) return true;
  xcb_connection_t* c = x11->connection();
  if (!c) return true;
  // The bar lives on the default screen of the display, as X11 desktops have it.
  const std::string name = "_NET_WM_CM_S0";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  if (!atom) return true;
  xcb_get_selection_owner_reply_t* besitzer =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
  const bool da = besitzer && besitzer->owner != XCB_NONE;
  std::free(besitzer);
  std::free(atom);
  return da;
}

// The bar's own window as the compositor lists it.
std::optional<uint64_t> eigenesFenster(Fensterverwalter& fv) {
  for (auto& f : fv.fenster())
    if (f.pid == static_cast<int32_t>(QCoreApplication::applicationPid()) && f.titel == "Pelkon") return f.id;
  return std::nullopt;
}

class PanelQt : public Fenster {
 public:
  PanelQt(Groesse g, Fensterverwalter* fv, std::function<void()> vorZeigen)
      : fv_(fv && fv->stelltFenster() ? fv : nullptr), vorZeigen_(std::move(vorZeigen)) {
    // Tool and frameless, above ordinary windows; shown without taking the keyboard from the
    // program in front until it is asked to. (WindowDoesNotAcceptFocus would make typing impossible.)
    fenster_.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    fenster_.setProperty("_q_showWithoutActivating", true);
    fenster_.setColor(Qt::transparent);
    fenster_.setTitle(QStringLiteral("Pelkon"));
    fenster_.resize(qRound(g.breite), qRound(g.hoehe));
    fenster_.create();
  }

  QQuickView& view() { return fenster_; }

  // The compositor places the bar and gives it the keyboard once it lists its window, which it does a
  // moment after the window is shown: asked again for up to a second.
  void beimVerwalter(bool platzieren) {
    (platzieren ? platzieren_ : aktivieren_) = true;
    if (!versuche_) versuche_ = 20, naechsterVersuch();
  }
  void naechsterVersuch() {
    if (!fenster_.isVisible() || versuche_ <= 0) {
      versuche_ = 0;
      return;
    }
    --versuche_;
    if (const auto id = eigenesFenster(*fv_)) {
      if (platzieren_ && ort_ && fv_->platziere(*id, *ort_)) platzieren_ = false;
      if (aktivieren_ && fv_->aktiviere(*id, std::chrono::milliseconds(0))) aktivieren_ = false;
    }
    if (!platzieren_ && !aktivieren_) {
      versuche_ = 0;
      return;
    }
    QTimer::singleShot(50, &fenster_, [this] { naechsterVersuch(); });
  }

  void zeige() override {
    if (!fenster_.isVisible()) {
      if (vorZeigen_) vorZeigen_();
      aufAllenSchreibtischen(fenster_);
    }
    fenster_.show();
    fenster_.raise();
  }
  void machKey() override {
    zeige();
    fenster_.requestActivate();
    if (fv_) beimVerwalter(false);
  }
  // The controller hands the keyboard to the target program by activating it.
  void gibKeyAb() override {}
  void verstecke() override {
    versuche_ = 0;
    fenster_.hide();
  }
  bool sichtbar() override { return fenster_.isVisible(); }
  Rechteck rahmen() override {
    Rechteck r = rechteck(fenster_.geometry());
    // A Wayland program knows its size but not where its window stands; the compositor does.
    if (fv_ && fenster_.isVisible())
      for (auto& f : fv_->fenster())
        if (f.pid == static_cast<int32_t>(QCoreApplication::applicationPid()) && f.titel == "Pelkon" &&
            f.rahmen.breite > 0) {
          r.x = f.rahmen.x;
          r.y = f.rahmen.y;
        }
    return r;
  }
  void setzeUrsprung(Punkt p) override {
    fenster_.setPosition(qRound(p.x), qRound(p.y));
    ort_ = p;
    if (fv_) beimVerwalter(true);
  }
  void beiGroesse(std::function<void()> geaendert) override {
    auto ruf = [geaendert] { geaendert(); };
    QObject::connect(&fenster_, &QWindow::widthChanged, &fenster_, ruf);
    QObject::connect(&fenster_, &QWindow::heightChanged, &fenster_, ruf);
  }

 private:
  Fensterverwalter* fv_;
  std::optional<Punkt> ort_;
  bool platzieren_ = false, aktivieren_ = false;
  int versuche_ = 0;
  std::function<void()> vorZeigen_;
  QQuickView fenster_;
};

// The ring the compositor draws; only the latest ring takes it away.
class RingDesVerwalters : public Ringfenster {
 public:
  RingDesVerwalters(Fensterverwalter& fv, std::shared_ptr<uint64_t> zaehler)
      : fv_(fv), zaehler_(std::move(zaehler)), nummer_(++*zaehler_) {}
  ~RingDesVerwalters() override { verstecke(); }
  void verstecke() override {
    if (*zaehler_ == nummer_) fv_.ringAus();
  }

 private:
  Fensterverwalter& fv_;
  std::shared_ptr<uint64_t> zaehler_;
  uint64_t nummer_;
};

// Qt ends the program on its own when the X server goes away, with an English text and none of the
// program's own cleanup: the program ends in its own way instead.
QtMessageHandler vorigeAusgabe = nullptr;
void ausgabe(QtMsgType art, const QMessageLogContext& wo, const QString& text) {
  if (text.contains(QLatin1String("X11 connection broke"))) abbruch::desktopWegHier();
  if (vorigeAusgabe) vorigeAusgabe(art, wo, text);
}

// Before the application object: the software scene graph without OpenGL keeps the resident set
// near 55 MB instead of about 140 MB with Mesa; translucency needs an alpha buffer from the start.
struct Vorbereitung {
  Vorbereitung() {
    if (!std::getenv("QT_QUICK_BACKEND")) setenv("QT_QUICK_BACKEND", "software", 1);
    if (!std::getenv("QT_XCB_GL_INTEGRATION")) setenv("QT_XCB_GL_INTEGRATION", "none", 1);
    // Global grabs, the ring's bypass of the window manager and placement need X11 (XWayland too).
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", std::getenv("DISPLAY") ? "xcb" : "offscreen", 1);
    // Qt's own event loop, not GLib's: the accessibility library of the run's thread is attached to
    // GLib's default context, and its signal handlers must not run on this thread meanwhile.
    if (!std::getenv("QT_NO_GLIB")) setenv("QT_NO_GLIB", "1", 1);
    // Qt 6.4 connects to a bus named in AT_SPI_BUS_ADDRESS before anything listens for the connection,
    // and then never shows the bar to screen readers. Without the variable it asks the session bus for
    // the same address (as does the accessibility library, and every program started from here).
    if (std::getenv("AT_SPI_BUS_ADDRESS") && std::getenv("DBUS_SESSION_BUS_ADDRESS")) unsetenv("AT_SPI_BUS_ADDRESS");
    QQuickWindow::setDefaultAlphaBuffer(true);
    vorigeAusgabe = qInstallMessageHandler(ausgabe);
  }
};

class QtFenster : private Vorbereitung, public QtFenstersystem {
 public:
  // Widgets only where a tray can show the status item with its menu: without one the assistant stays
  // about 5 MB smaller.
  QtFenster(int& argc, char** argv)
      : mitStatus_(qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb") && trayDa()),
        app_(mitStatus_ ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QGuiApplication>(argc, argv)) {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setApplicationName(QStringLiteral("pelkon"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Pelkon"));
  }

  void beiLeiste(std::function<void(QQuickView&)> fuelle) override { fuelle_ = std::move(fuelle); }
  void setzeRingfarbe(uint32_t rgb) override { ringfarbe_ = QColor::fromRgb(rgb); }
  Aussehen aussehen() override { return aussehen_.jetzt(); }
  void beiAussehen(std::function<void(Aussehen)> geaendert) override {
    aussehen_.beiAenderung([this, geaendert](Aussehen a) { post([geaendert, a] { geaendert(a); }); });
  }

  bool durchsichtig() override { return mitCompositor(); }
  void beiZeigen(std::function<void()> vorZeigen) override { vorZeigen_ = std::move(vorZeigen); }
  void setzeVerwalter(Fensterverwalter* fv) override { fv_ = fv; }

  std::unique_ptr<Fenster> leiste(Groesse groesse) override {
    auto panel = std::make_unique<PanelQt>(groesse, fv_, [this] {
      if (vorZeigen_) vorZeigen_();
    });
    if (fuelle_) fuelle_(panel->view());
    return panel;
  }
  std::unique_ptr<Ringfenster> ring(Rechteck rahmen, double eckenRadius, double linie) override {
    // Where programs cannot put windows at screen positions, the compositor draws it.
    if (fv_ && fv_->stelltFenster()) {
      auto ring = std::make_unique<RingDesVerwalters>(*fv_, ringZaehler_);
      if (fv_->ring(rahmen, eckenRadius, linie, ringfarbe_.rgb() & 0xFFFFFF)) return ring;
    }
    return std::make_unique<RingQt>(rahmen, eckenRadius, linie, ringfarbe_);
  }
  std::vector<Bildschirm> bildschirme() override {
    std::vector<Bildschirm> alle;
    QScreen* erster = QGuiApplication::primaryScreen();
    if (erster) alle.push_back({rechteck(erster->geometry()), rechteck(erster->availableGeometry())});
    for (QScreen* s : QGuiApplication::screens())
      if (s != erster) alle.push_back({rechteck(s->geometry()), rechteck(s->availableGeometry())});
    return alle;
  }
  std::optional<Punkt> zeiger() override {
    // A Wayland program knows the pointer only over its own windows.
    if (fv_ && fv_->stelltFenster()) return fv_->zeiger();
    const QPoint p = QCursor::pos();
    return Punkt{double(p.x()), double(p.y())};
  }

  void post(std::function<void()> aufgabe) override {
    QMetaObject::invokeMethod(app_.get(), [a = std::move(aufgabe)] { a(); }, Qt::QueuedConnection);
  }
  std::unique_ptr<Wecker> einmal(Dauer nach, std::function<void()> aufgabe) override {
    return std::make_unique<WeckerQt>(nach, false, std::move(aufgabe));
  }
  std::unique_ptr<Wecker> immer(Dauer takt, std::function<void()> aufgabe) override {
    return std::make_unique<WeckerQt>(takt, true, std::move(aufgabe));
  }
  void ansage(const std::string& text, int) override { ansage_.sag(QString::fromStdString(text)); }

  void statusSymbol(std::function<void()> oeffnen, std::function<void()> beenden) override {
    // The offscreen platform (tests, pictures) and a desktop without a tray have none.
    if (!mitStatus_ || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    status_ = std::make_unique<StatusQt>(std::move(oeffnen), std::move(beenden));
  }

  int laufe() override { return QGuiApplication::exec(); }
  void beende(int code) override { QCoreApplication::exit(code); }

 private:
  bool mitStatus_;
  std::unique_ptr<QGuiApplication> app_;
  AussehenWache aussehen_;
  AnsageQt ansage_;
  std::function<void(QQuickView&)> fuelle_;
  std::function<void()> vorZeigen_;
  QColor ringfarbe_{0xD9, 0x57, 0x2B};
  Fensterverwalter* fv_ = nullptr;
  std::shared_ptr<uint64_t> ringZaehler_ = std::make_shared<uint64_t>(0);
  std::unique_ptr<StatusQt> status_;
};

}  // namespace

std::unique_ptr<QtFenstersystem> neueQtFenster(int& argc, char** argv) { return std::make_unique<QtFenster>(argc, argv); }

}  // namespace pelkon
