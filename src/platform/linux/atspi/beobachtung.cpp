// Watching a program for its accessibility events: a connection of its own to the accessibility
// bus, registered as a listener so the toolkits send their events, and a match on one program's
// signals while a watch lasts. libatspi's own connection is left alone: its events would be
// dispatched on whatever thread runs the default main loop.
#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/linux/atspi/intern.h"
#include "platform/linux/atspi/zugang.h"

namespace pelkon {
namespace atspi {
namespace {

using Uhr = std::chrono::steady_clock;

struct Nachricht {
  void operator()(DBusMessage* m) const {
    if (m) dbus_message_unref(m);
  }
};
using NachrichtRef = std::unique_ptr<DBusMessage, Nachricht>;

// The events a change of what a program shows sends. Moved and redrawn boxes are left out: an
// animation (a progress bar, a spinner) sends them without end.
constexpr const char* kArten[] = {"object:state-changed", "object:children-changed", "object:property-change",
                                  "object:text-changed", "object:selection-changed",
                                  "object:active-descendant-changed", "window:", "focus:"};

bool zeigtAenderung(DBusMessage* m) {
  if (dbus_message_get_type(m) != DBUS_MESSAGE_TYPE_SIGNAL) return false;
  const char* schnittstelle = dbus_message_get_interface(m);
  const char* art = dbus_message_get_member(m);
  if (!schnittstelle || !art || std::strncmp(schnittstelle, "org.a11y.atspi.Event.", 21) != 0) return false;
  return std::strcmp(art, "BoundsChanged") != 0 && std::strcmp(art, "VisibleDataChanged") != 0;
}

// The accessibility bus's address: from the environment, else from the session bus.
std::string busAdresse() {
  if (const char* a = std::getenv("AT_SPI_BUS_ADDRESS"); a && *a) return a;
  DBusError f;
  dbus_error_init(&f);
  DBusConnection* sitzung = dbus_bus_get_private(DBUS_BUS_SESSION, &f);
  dbus_error_free(&f);
  if (!sitzung) return "";
  dbus_connection_set_exit_on_disconnect(sitzung, false);
  std::string adresse;
  NachrichtRef frage(dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
  if (frage) {
    dbus_error_init(&f);
    NachrichtRef antwort(dbus_connection_send_with_reply_and_block(sitzung, frage.get(), 500, &f));
    dbus_error_free(&f);
    const char* a = nullptr;
    if (antwort && dbus_message_get_args(antwort.get(), nullptr, DBUS_TYPE_STRING, &a, DBUS_TYPE_INVALID) && a)
      adresse = a;
  }
  dbus_connection_close(sitzung);
  dbus_connection_unref(sitzung);
  return adresse;
}

// The process's one listening connection, opened on first use; a failed open is not retried. The
// toolkits send their events as long as it is open.
class Horcher {
 public:
  static Horcher& selbst() {
    static Horcher h;
    return h;
  }
  std::mutex schloss;
  DBusConnection* c = nullptr;

 private:
  Horcher() {
    std::string adresse = busAdresse();
    if (adresse.empty()) return;
    DBusError f;
    dbus_error_init(&f);
    c = dbus_connection_open_private(adresse.c_str(), &f);
    if (c && !dbus_bus_register(c, &f)) {
      dbus_connection_close(c);
      dbus_connection_unref(c);
      c = nullptr;
    }
    dbus_error_free(&f);
    if (!c) return;
    dbus_connection_set_exit_on_disconnect(c, false);
    // Toolkits send only the events someone listens for.
    for (const char* art : kArten) {
      NachrichtRef m(dbus_message_new_method_call("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                                  "org.a11y.atspi.Registry", "RegisterEvent"));
      if (!m || !dbus_message_append_args(m.get(), DBUS_TYPE_STRING, &art, DBUS_TYPE_INVALID)) continue;
      dbus_connection_send(c, m.get(), nullptr);
    }
    dbus_connection_flush(c);
  }

 public:
  ~Horcher() {
    if (!c) return;
    dbus_connection_close(c);
    dbus_connection_unref(c);
  }
};

class AtspiBeobachtung : public Beobachtung {
 public:
  explicit AtspiBeobachtung(std::string bus) : bus_(std::move(bus)) {
    regel_ = "type='signal',sender='" + bus_ + "'";
    auto& h = Horcher::selbst();
    std::lock_guard sperre(h.schloss);
    dbus_bus_add_match(h.c, regel_.c_str(), nullptr);
    dbus_connection_flush(h.c);
    // What came before the watch is no sign of this change.
    leere(h, false);
  }
  ~AtspiBeobachtung() override {
    auto& h = Horcher::selbst();
    std::lock_guard sperre(h.schloss);
    dbus_bus_remove_match(h.c, regel_.c_str(), nullptr);
    leere(h, false);
  }

  bool warteRuhig(std::chrono::milliseconds hoechstens, std::chrono::milliseconds ruhe) override {
    auto& h = Horcher::selbst();
    std::lock_guard sperre(h.schloss);
    const auto ende = Uhr::now() + hoechstens;
    while (true) {
      leere(h, true);
      const auto jetzt = Uhr::now();
      if (letzte_ && jetzt >= *letzte_ + ruhe) return true;
      if (jetzt >= ende) return letzte_.has_value();
      const auto bis = letzte_ ? std::min(ende, *letzte_ + ruhe) : ende;
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(bis - jetzt).count();
      if (!dbus_connection_read_write(h.c, static_cast<int>(std::max<long>(1, ms)))) {
        // The bus is gone: nothing more can be seen, the rest of the pause is waited.
        std::this_thread::sleep_until(ende);
        return letzte_.has_value();
      }
    }
  }

 private:
  // Takes what has arrived; the program's signals count as a change now.
  void leere(Horcher& h, bool zaehlen) {
    dbus_connection_read_write(h.c, 0);
    while (NachrichtRef m{dbus_connection_pop_message(h.c)}) {
      const char* von = dbus_message_get_sender(m.get());
      if (zaehlen && von && bus_ == von && zeigtAenderung(m.get())) letzte_ = Uhr::now();
    }
  }

  std::string bus_, regel_;
  std::optional<Uhr::time_point> letzte_;
};

}  // namespace
}  // namespace atspi

std::unique_ptr<Beobachtung> AtspiZugang::beobachte(int32_t pid) {
  if (!beobachten_) return nullptr;
  std::string bus;
  {
    std::lock_guard sperre(innen_->schloss);
    if (!innen_->verbinde() || pid <= 0) return nullptr;
    atspi::Objekt a = innen_->anwendungVon(pid);
    bus = atspi::busVon(a.get());
  }
  // Events come from the program's unique name on the bus.
  if (bus.empty() || bus[0] != ':' || !atspi::Horcher::selbst().c) return nullptr;
  return std::make_unique<atspi::AtspiBeobachtung>(bus);
}

}  // namespace pelkon
