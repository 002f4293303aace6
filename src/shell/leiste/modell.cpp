/*
 * Keeps a copy of the bar state for QML, replaced as a whole by lies() and announced by one
 * signal.
 */
#include "shell/leiste/modell.h"

namespace pelkon::leiste {

LeisteModell::LeisteModell(Zustand& z, Bedienung& s, QObject* eltern) : QObject(eltern), z_(z), s_(s) {
  abo_ = z_.abonniere([this] { vormerken(); });
  lies();
}

void LeisteModell::vormerken() {
  // Many assignments in one turn cost one read, after the last of them.
  if (vorgemerkt_) return;
  vorgemerkt_ = true;
  QMetaObject::invokeMethod(this, &LeisteModell::lies, Qt::QueuedConnection);
}

void LeisteModell::lies() {
  // Cleared before the read, so that a change made from here on schedules another one.
  vorgemerkt_ = false;
  phase_ = static_cast<int>(z_.phase());
  text_ = QString::fromStdString(z_.text());
  meldung_ = QString::fromStdString(z_.meldung());
  pegel_ = z_.pegel();
  programm_ = QString::fromStdString(z_.programm());
  rechtFehlt_ = z_.rechtFehlt();
  ansicht_ = ansicht(z_);
  emit geaendert();
}

void LeisteModell::setzeText(const QString& t) {
  // Set at once, so that the property gives the typed text even before the queued read.
  text_ = t;
  z_.text = t.toStdString();
}

void LeisteModell::setzeUmgebung(bool dunkel, bool ruhig) {
  if (dunkel == dunkel_ && ruhig == ruhig_) return;
  dunkel_ = dunkel;
  ruhig_ = ruhig;
  emit umgebungGeaendert();
}

}  // namespace pelkon::leiste
