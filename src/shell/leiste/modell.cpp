#include "shell/leiste/modell.h"

#include <algorithm>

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

namespace {

// One run's lines: the goal as the heading, then its steps.
QString lauf(const std::vector<std::string>& zeilen, const char* vorne) {
  if (zeilen.empty()) return {};
  QString s = QString::fromUtf8(vorne) + QStringLiteral("„") + QString::fromStdString(zeilen.front()) + QStringLiteral("“");
  if (zeilen.size() == 1) return s + QStringLiteral(": noch kein Schritt");
  for (size_t i = 1; i < zeilen.size(); ++i) s += QLatin1Char('\n') + QString::fromStdString(zeilen[i]);
  return s;
}

}  // namespace

void LeisteModell::lies() {
  vorgemerkt_ = false;
  const int vorher = phase_;
  phase_ = static_cast<int>(z_.phase());
  // A new opening (or the end of a run) starts leafing afresh.
  if (phase_ != vorher) blatt_ = -1;
  const QString jetzt = lauf(z_.schritte(), "Ziel "), davor = lauf(z_.vorige(), "Davor ");
  schritte_ = davor.isEmpty() ? jetzt : jetzt + QStringLiteral("\n\n") + davor;
  text_ = QString::fromStdString(z_.text());
  meldung_ = QString::fromStdString(z_.meldung());
  pegel_ = z_.pegel();
  programm_ = QString::fromStdString(z_.programm());
  rechtFehlt_ = z_.rechtFehlt();
  ansicht_ = ansicht(z_);
  emit geaendert();
}

void LeisteModell::setzeText(const QString& t) {
  blatt_ = -1;
  text_ = t;
  z_.text = t.toStdString();
}

void LeisteModell::blaettere(int richtung) {
  const auto& ziele = z_.ziele();
  if (ziele.empty()) return;
  const long letztes = static_cast<long>(ziele.size()) - 1;
  long blatt = blatt_;
  if (blatt < 0) {
    if (richtung > 0) return;
    entwurf_ = text_;
    blatt = letztes;
  } else {
    blatt = std::max(0L, blatt + richtung);
  }
  const QString t = blatt > letztes ? entwurf_ : QString::fromStdString(ziele[static_cast<size_t>(blatt)]);
  setzeText(t);
  blatt_ = blatt > letztes ? -1 : blatt;
}

void LeisteModell::setzeRand(bool rand) {
  if (rand == rand_) return;
  rand_ = rand;
  emit umgebungGeaendert();
}

void LeisteModell::setzeUmgebung(bool dunkel, bool ruhig) {
  if (dunkel == dunkel_ && ruhig == ruhig_) return;
  dunkel_ = dunkel;
  ruhig_ = ruhig;
  emit umgebungGeaendert();
}

}  // namespace pelkon::leiste
