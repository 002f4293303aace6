/*
 * Speaks a text by registering an accessible object that carries it as its name and then reporting
 * that object as shown. sag() first removes the previous object through weg(), so at most one is
 * registered at a time. Both share id_, where 0 means that none is registered.
 */
#include "platform/qt/ansage_qt.h"

#include <QAccessibleObject>
#include <QGuiApplication>
#include <memory>

namespace pelkon {
namespace {

class Mitteilung : public QAccessibleObject {
 public:
  Mitteilung(QObject* traeger, QString text) : QAccessibleObject(traeger), text_(std::move(text)) {}
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  // Other kinds of text, such as a description or value, come back empty, so the message is
  // exposed as the name alone.
  QString text(QAccessible::Text art) const override { return art == QAccessible::Name ? text_ : QString(); }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override { return {}; }

 private:
  QString text_;
};

}  // namespace

AnsageQt::~AnsageQt() { weg(); }

void AnsageQt::sag(const QString& text) {
  // Without a screen reader nobody listens.
  if (!QAccessible::isActive() || text.isEmpty()) return;
  weg();
  // Qt's registry owns the interface from here until it is deleted through the registry.
  id_ = QAccessible::registerAccessibleInterface(std::make_unique<Mitteilung>(&traeger_, text).release());
  QAccessibleEvent gezeigt(QAccessible::accessibleInterface(id_), QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&gezeigt);
}

void AnsageQt::weg() {
  // Covers the first announcement and a repeated call, when there is nothing to delete.
  if (!id_) return;
  QAccessible::deleteAccessibleInterface(id_);
  id_ = 0;
}

}  // namespace pelkon
