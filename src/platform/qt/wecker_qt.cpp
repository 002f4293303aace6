/*
 * Runs a task once or repeatedly from a QTimer, with the task and its active flag in a shared
 * state that outlives the handle if the task destroys it.
 */
#include "platform/qt/wecker_qt.h"

namespace pelkon {

WeckerQt::WeckerQt(std::chrono::milliseconds dauer, bool wiederholt, std::function<void()> aufgabe)
    : stand_(std::make_shared<Stand>(Stand{std::move(aufgabe)})), uhr_(new QTimer) {
  uhr_->setTimerType(Qt::PreciseTimer);
  uhr_->setSingleShot(!wiederholt);
  uhr_->setInterval(dauer);
  QObject::connect(uhr_, &QTimer::timeout, [stand = stand_, wiederholt] {
    // Kept alive here: the task may drop its own handle.
    std::shared_ptr<Stand> s = stand;
    if (!s->aktiv) return;
    // Cleared before the task runs, so a one-shot cannot fire twice.
    if (!wiederholt) s->aktiv = false;
    s->aufgabe();
  });
  uhr_->start();
}

WeckerQt::~WeckerQt() {
  stopp();
  uhr_->deleteLater();
}

void WeckerQt::stopp() {
  stand_->aktiv = false;
  uhr_->stop();
}

}  // namespace pelkon
