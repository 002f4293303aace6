#pragma once
// Desktop notifications through the session bus's notification service (org.freedesktop.Notifications).

#include "platform/mitteilung.h"

using GDBusConnection = struct _GDBusConnection;

namespace pelkon {

class DbusMitteilung : public Mitteilung {
 public:
  DbusMitteilung();
  ~DbusMitteilung() override;
  DbusMitteilung(const DbusMitteilung&) = delete;
  DbusMitteilung& operator=(const DbusMitteilung&) = delete;

  void sag(const std::string& titel, const std::string& text) override;

 private:
  GDBusConnection* bus_ = nullptr;
  bool versucht_ = false;
};

}  // namespace pelkon
