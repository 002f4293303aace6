#pragma once
// A session bus connection of Pelkon's own whose callbacks (signals, exported objects) run on a thread
// of their own, whatever else uses the bus or blocks meanwhile.

#include <gio/gio.h>

#include <functional>
#include <thread>

namespace pelkon {

class BusFaden {
 public:
  BusFaden();
  ~BusFaden();
  BusFaden(const BusFaden&) = delete;
  BusFaden& operator=(const BusFaden&) = delete;

  // None when there is no session bus.
  GDBusConnection* bus() const { return bus_; }
  // Runs `tue` with the thread's context as the default, so what it subscribes or exports is served
  // there; the thread starts with the first call.
  void imKontext(const std::function<void()>& tue);
  // Ends the thread; callbacks no longer run after it returns.
  void halt();

 private:
  GDBusConnection* bus_ = nullptr;
  GMainContext* kontext_ = nullptr;
  GMainLoop* schleife_ = nullptr;
  std::thread faden_;
};

}  // namespace pelkon
