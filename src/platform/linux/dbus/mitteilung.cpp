#include "platform/linux/dbus/mitteilung.h"

#include <gio/gio.h>

#include <filesystem>

namespace pelkon {

namespace {

// Only a bus that exists: GIO would otherwise start one of its own through X11.
bool sitzungsbusDa() {
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
  const char* laufzeit = g_getenv("XDG_RUNTIME_DIR");
  std::error_code f;
  return laufzeit && std::filesystem::exists(std::filesystem::path(laufzeit) / "bus", f);
}

}  // namespace

DbusMitteilung::DbusMitteilung() = default;

DbusMitteilung::~DbusMitteilung() {
  if (!bus_) return;
  // What is still queued goes out before the program does.
  g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
  g_object_unref(bus_);
}

void DbusMitteilung::sag(const std::string& titel, const std::string& text) {
  // Reached on the first notification only: the command line's calls never connect.
  if (!bus_ && !versucht_) {
    versucht_ = true;
    if (sitzungsbusDa()) bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus_) g_dbus_connection_set_exit_on_close(bus_, FALSE);
  }
  if (!bus_) return;
  // Texts are plain: a server that reads markup in the body must not find any.
  gchar* inhalt = g_markup_escape_text(text.c_str(), -1);
  GVariantBuilder knoepfe, hinweise;
  g_variant_builder_init(&knoepfe, G_VARIANT_TYPE("as"));
  g_variant_builder_init(&hinweise, G_VARIANT_TYPE("a{sv}"));
  // Without a callback no answer is awaited; a server is started on demand by the bus as usual.
  g_dbus_connection_call(bus_, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                         "org.freedesktop.Notifications", "Notify",
                         g_variant_new("(susssasa{sv}i)", "Pelkon", 0u, "input-keyboard", titel.c_str(), inhalt,
                                       &knoepfe, &hinweise, -1),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  g_free(inhalt);
}

}  // namespace pelkon
