#pragma once
// The bar view's window onto the bar state: the fields as QML properties, refreshed after each
// will-change signal by one read scheduled for the next turn of the event loop (the new value is not
// stored yet while the signal runs). The view writes back only `text`; its controls call `Bedienung`.

#include <QColor>
#include <QObject>
#include <QString>

#include "platform/worte.h"
#include "shell/leiste/ansicht.h"
#include "shell/leiste/bedienung.h"
#include "shell/leiste/farben.h"
#include "shell/zustand.h"

namespace pelkon::leiste {

class LeisteModell : public QObject {
  Q_OBJECT
  Q_PROPERTY(int phase READ phase NOTIFY geaendert)
  Q_PROPERTY(QString text READ text WRITE setzeText NOTIFY geaendert)
  Q_PROPERTY(QString meldung READ meldung NOTIFY geaendert)
  Q_PROPERTY(double pegel READ pegel NOTIFY geaendert)
  Q_PROPERTY(QString programm READ programm NOTIFY geaendert)
  Q_PROPERTY(bool rechtFehlt READ rechtFehlt NOTIFY geaendert)
  Q_PROPERTY(bool laeuft READ laeuft NOTIFY geaendert)
  Q_PROPERTY(QString zeile READ zeile NOTIFY geaendert)
  Q_PROPERTY(int zweite READ zweite NOTIFY geaendert)
  Q_PROPERTY(QString hinweis READ hinweis NOTIFY geaendert)
  Q_PROPERTY(QString schritte READ schritte NOTIFY geaendert)
  Q_PROPERTY(QString jaTitel READ jaTitel CONSTANT)
  Q_PROPERTY(QString rechtText READ rechtText CONSTANT)
  Q_PROPERTY(QString rechtKnopf READ rechtKnopf CONSTANT)
  Q_PROPERTY(bool ruhig READ ruhig NOTIFY umgebungGeaendert)
  Q_PROPERTY(bool dunkel READ dunkel NOTIFY umgebungGeaendert)
  Q_PROPERTY(bool rand READ rand NOTIFY umgebungGeaendert)
  Q_PROPERTY(QColor grund READ grund NOTIFY umgebungGeaendert)
  Q_PROPERTY(QColor flaeche READ flaeche NOTIFY umgebungGeaendert)
  Q_PROPERTY(QColor tinte READ tinte NOTIFY umgebungGeaendert)
  Q_PROPERTY(QColor leise READ leise NOTIFY umgebungGeaendert)
  Q_PROPERTY(QColor orange READ orange NOTIFY umgebungGeaendert)

 public:
  LeisteModell(Zustand& z, Bedienung& s, QObject* eltern = nullptr);

  int phase() const { return phase_; }
  QString text() const { return text_; }
  void setzeText(const QString& t);
  QString meldung() const { return meldung_; }
  double pegel() const { return pegel_; }
  QString programm() const { return programm_; }
  bool rechtFehlt() const { return rechtFehlt_; }
  bool laeuft() const { return ansicht_.laeuft; }
  QString zeile() const { return QString::fromStdString(ansicht_.zeile); }
  int zweite() const { return static_cast<int>(ansicht_.zweite); }
  QString hinweis() const { return QString::fromStdString(ansicht_.hinweis); }
  // The platform's words: the yes button with its key ("Ja  Strg+↩"), the permission row and its button.
  QString jaTitel() const { return QStringLiteral("Ja  ") + wort(worte::jaTaste); }
  QString rechtText() const { return wort(worte::rechtText); }
  QString rechtKnopf() const { return wort(worte::rechtKnopf); }
  static QString wort(std::string_view w) { return QString::fromUtf8(w.data(), static_cast<qsizetype>(w.size())); }
  // What the current (or last) run and the one before did, as lines of text; empty before the first run.
  QString schritte() const { return schritte_; }

  // The desktop's appearance: the dark colour scheme and reduced motion.
  bool ruhig() const { return ruhig_; }
  bool dunkel() const { return dunkel_; }
  void setzeUmgebung(bool dunkel, bool ruhig);
  // The transparent margin with the shadow, where windows can be translucent; without a compositor the bar
  // is drawn without it (the margin would show black).
  bool rand() const { return rand_; }
  void setzeRand(bool rand);
  QColor farbe(const Farbe& f) const { return QColor::fromRgb(f.fuer(dunkel_)); }
  QColor grund() const { return farbe(leiste::grund); }
  QColor flaeche() const { return farbe(leiste::flaeche); }
  QColor tinte() const { return farbe(leiste::tinte); }
  QColor leise() const { return farbe(leiste::leise); }
  QColor orange() const { return farbe(leiste::orange); }

  Q_INVOKABLE void mikro() { s_.mikro(); }
  Q_INVOKABLE void start() { s_.start(); }
  Q_INVOKABLE void stopp() { s_.stopp(); }
  Q_INVOKABLE void zu() { s_.zu(); }
  Q_INVOKABLE void esc() { s_.esc(); }
  Q_INVOKABLE void antwort(bool ja) { s_.antwort(ja); }
  Q_INVOKABLE void rechtHolen() { s_.rechtHolen(); }
  // Up (-1) and Down (+1) in the field: the session's earlier goals, newest first; past the newest, what was
  // typed before.
  Q_INVOKABLE void blaettere(int richtung);

 signals:
  void geaendert();
  void umgebungGeaendert();

 private:
  void vormerken();
  void lies();

  Zustand& z_;
  Bedienung& s_;
  Zustand::Abo abo_;
  bool vorgemerkt_ = false;
  int phase_ = 0;
  QString text_, meldung_, programm_, schritte_;
  // Which goal the field shows while leafing through them (-1: none), and what was typed before.
  long blatt_ = -1;
  QString entwurf_;
  double pegel_ = 0;
  bool rechtFehlt_ = false;
  Ansicht ansicht_;
  bool dunkel_ = false, ruhig_ = false, rand_ = true;
};

}  // namespace pelkon::leiste
