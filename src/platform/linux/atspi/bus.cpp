// The accessibility bus: whether it is there, the programs on it, the lock every use takes.
#include <atspi/atspi.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "platform/linux/atspi/intern.h"

namespace pelkon {
namespace atspi {

// The bus is only tried where a session bus exists: libdbus would otherwise start one of its own on
// the display and leave it behind. The first outcome holds for the process: after a failed start
// libatspi ends the process on any call.
bool atspiBereit() {
  static std::optional<bool> bereit;
  if (bereit) return *bereit;
  bool sitzung = std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr || std::getenv("AT_SPI_BUS_ADDRESS") != nullptr;
  if (!sitzung) {
    if (const char* lauf = std::getenv("XDG_RUNTIME_DIR")) {
      struct stat st {};
      sitzung = ::stat((std::string(lauf) + "/bus").c_str(), &st) == 0;
    }
  }
  if (!sitzung) return false;
  // libatspi reports programs that do not answer on standard error ("dbind-WARNING"); for Pelkon
  // that is an absent value, and the terminal belongs to the user.
  g_log_set_handler("dbind", static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                    [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
  int r = atspi_init();
  // Already started (by a test's own checks, say): usable only if that start found the bus.
  bereit = r == 0 || (r == 1 && atspi_get_a11y_bus() != nullptr);
  // The limit holds from the first call on: without it libatspi grants every program it meets
  // 15 s of grace, and a stopped program cost that while it was only being looked up.
  if (*bereit) atspi_set_timeout(static_cast<gint>(grenze().count()), 0);
  return *bereit;
}

guint prozessVon(AtspiAccessible* o, GError** fehler) {
  static std::map<std::string, guint> bekannt;
  std::string bus = busVon(o);
  if (auto it = bekannt.find(bus); !bus.empty() && it != bekannt.end()) return it->second;
  GError* f = nullptr;
  guint p = atspi_accessible_get_process_id(o, &f);
  if (f) {
    g_propagate_error(fehler, f);
    return p;
  }
  if (!bus.empty()) bekannt[bus] = p;
  return p;
}

void jedeAnwendung(const std::function<bool(Objekt&, int32_t)>& tue) {
  Objekt desktop(atspi_get_desktop(0));
  if (!desktop) return;
  GError* f = nullptr;
  int n = atspi_accessible_get_child_count(desktop.get(), &f);
  if (f) {
    g_error_free(f);
    return;
  }
  for (int i = 0; i < n; ++i) {
    Objekt a(atspi_accessible_get_child_at_index(desktop.get(), i, &f));
    if (f || !a) {
      g_clear_error(&f);
      continue;
    }
    // The bus daemon answers this, not the program: a hung program costs nothing here.
    guint p = prozessVon(a.get(), &f);
    if (f) {
      g_clear_error(&f);
      continue;
    }
    if (tue(a, static_cast<int32_t>(p))) return;
  }
}

std::recursive_mutex& atspiSchloss() {
  static std::recursive_mutex m;
  return m;
}

}  // namespace atspi

using namespace atspi;

bool AtspiZugang::Innen::verbinde() {
  if (versucht) return bereit;
  versucht = true;
  bereit = atspiBereit();
  return bereit;
}

Objekt AtspiZugang::Innen::anwendungVon(int32_t pid) {
  Objekt treffer;
  jedeAnwendung([&](Objekt& a, int32_t p) {
    if (p != pid) return false;
    treffer = std::move(a);
    return true;
  });
  return treffer;
}

}  // namespace pelkon
