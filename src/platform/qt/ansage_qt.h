#pragma once
// Announcements for screen readers on the Qt main loop.
//
// Qt 6.4 has no request to announce a text. What screen readers on this desktop speak on their own is
// a notification that appears, so each announcement shows one (AT-SPI role "notification", the text
// as its name) and the next one takes its place.

#include <QAccessible>
#include <QObject>
#include <QString>

namespace pelkon {

class AnsageQt {
 public:
  AnsageQt() = default;
  AnsageQt(const AnsageQt&) = delete;
  AnsageQt& operator=(const AnsageQt&) = delete;
  ~AnsageQt();

  void sag(const QString& text);

 private:
  void weg();

  QObject traeger_;  // the notification's object; Qt finds accessible things through one
  QAccessible::Id id_ = 0;
};

}  // namespace pelkon
