#include "platform/qt/traysuche.h"

#include "platform/qt/aussehen.h"

#include <gio/gio.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace pelkon {
namespace {

bool watcherDa() {
  if (!sitzungsbusDa()) return false;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  GVariant* antwort = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.kde.StatusNotifierWatcher"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000,
      nullptr, nullptr);
  gboolean da = FALSE;
  if (antwort) {
    g_variant_get(antwort, "(b)", &da);
    g_variant_unref(antwort);
  }
  g_object_unref(bus);
  return da;
}

bool x11TrayDa() {
  const char* anzeige = std::getenv("DISPLAY");
  if (!anzeige || !*anzeige) return false;
  int schirm = 0;
  xcb_connection_t* c = xcb_connect(anzeige, &schirm);
  bool da = false;
  if (c && !xcb_connection_has_error(c)) {
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(schirm);
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    if (atom && atom->atom != XCB_ATOM_NONE) {
      xcb_get_selection_owner_reply_t* besitzer =
          xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
      da = besitzer && besitzer->owner != XCB_NONE;
      std::free(besitzer);
    }
    std::free(atom);
  }
  if (c) xcb_disconnect(c);
  return da;
}

}  // namespace

bool trayDa() { return watcherDa() || x11TrayDa(); }

}  // namespace pelkon
