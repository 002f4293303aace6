#include "platform/linux/dbus/einzeln.h"

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <thread>

namespace pelkon {

namespace {

const char* const beschreibung =
    "<node><interface name='de.kelvaron.Pelkon'><method name='Oeffne'/><method name='Beenden'/></interface></node>";

struct Rufe {
  std::function<void()> wieder, ende;
};

void ruf(GDBusConnection*, const char*, const char*, const char*, const char* methode, GVariant*,
         GDBusMethodInvocation* aufruf, gpointer daten) {
  auto& rufe = *static_cast<Rufe*>(daten);
  // Answered first: the caller learns that the request was taken before the assistant goes.
  g_dbus_method_invocation_return_value(aufruf, nullptr);
  const std::string_view m(methode);
  if (m == "Oeffne" && rufe.wieder) rufe.wieder();
  if (m == "Beenden" && rufe.ende) rufe.ende();
}

bool hatBesitzer(GDBusConnection* bus) {
  GVariant* antwort = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", DbusEinzelstart::busName), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  gboolean da = FALSE;
  if (antwort) {
    g_variant_get(antwort, "(b)", &da);
    g_variant_unref(antwort);
  }
  return da;
}

const GDBusInterfaceVTable tabelle{ruf, nullptr, nullptr, {}};

GDBusConnection* sitzungsbus() {
  GError* fehler = nullptr;
  GDBusConnection* c = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &fehler);
  if (fehler) g_error_free(fehler);
  // A bus that goes away must not end the assistant.
  if (c) g_dbus_connection_set_exit_on_close(c, FALSE);
  return c;
}

}  // namespace

struct DbusEinzelstart::Innen {
  GMainContext* kontext = nullptr;
  GMainLoop* schleife = nullptr;
  GDBusConnection* bus = nullptr;
  guint objekt = 0;
  bool eigen = false;
  Rufe rufe;
  std::thread faden;
};

DbusEinzelstart::DbusEinzelstart() : innen_(std::make_unique<Innen>()) {}

DbusEinzelstart::~DbusEinzelstart() {
  Innen& i = *innen_;
  if (i.schleife) {
    g_main_loop_quit(i.schleife);
    if (i.faden.joinable()) i.faden.join();
  }
  if (i.bus) {
    if (i.objekt) g_dbus_connection_unregister_object(i.bus, i.objekt);
    // Let go of the name at once: a start right after this one's end must not find it taken.
    if (i.eigen) {
      GVariant* r = g_dbus_connection_call_sync(i.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "ReleaseName", g_variant_new("(s)", busName),
                                                nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
      if (r) g_variant_unref(r);
    }
    g_object_unref(i.bus);
  }
  if (i.schleife) g_main_loop_unref(i.schleife);
  if (i.kontext) g_main_context_unref(i.kontext);
}

bool DbusEinzelstart::werde(std::function<void()> wieder, std::function<void()> ende) {
  Innen& i = *innen_;
  if (i.bus) return true;
  i.bus = sitzungsbus();
  if (!i.bus) return true;
  i.rufe = {std::move(wieder), std::move(ende)};
  // Calls are delivered in a context of our own, served by a thread of our own, whatever main loop the program has.
  i.kontext = g_main_context_new();
  g_main_context_push_thread_default(i.kontext);
  GDBusNodeInfo* knoten = g_dbus_node_info_new_for_xml(beschreibung, nullptr);
  i.objekt = g_dbus_connection_register_object(i.bus, pfad, knoten->interfaces[0], &tabelle, &i.rufe, nullptr,
                                               nullptr);
  g_dbus_node_info_unref(knoten);
  g_main_context_pop_thread_default(i.kontext);

  GError* fehler = nullptr;
  // Not queued: a second start must learn at once that one runs.
  GVariant* antwort = g_dbus_connection_call_sync(
      i.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", busName, 4u /* DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000,
      nullptr, &fehler);
  if (fehler) g_error_free(fehler);
  guint32 ergebnis = 0;
  if (antwort) {
    g_variant_get(antwort, "(u)", &ergebnis);
    g_variant_unref(antwort);
  }
  // 1: now the owner; 4: already the owner. Without an answer there is no registry to share.
  const bool eigen = !antwort || ergebnis == 1 || ergebnis == 4;
  if (!eigen) {
    g_dbus_connection_unregister_object(i.bus, i.objekt);
    i.objekt = 0;
    return false;
  }
  i.eigen = antwort && ergebnis == 1;
  i.schleife = g_main_loop_new(i.kontext, FALSE);
  i.faden = std::thread([&i] {
    g_main_context_push_thread_default(i.kontext);
    g_main_loop_run(i.schleife);
    g_main_context_pop_thread_default(i.kontext);
  });
  return true;
}

namespace {

bool bitte(GDBusConnection* bus, const char* methode) {
  GError* fehler = nullptr;
  GVariant* antwort = g_dbus_connection_call_sync(bus, DbusEinzelstart::busName, DbusEinzelstart::pfad,
                                                  DbusEinzelstart::schnittstelle, methode, nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, 3000, nullptr, &fehler);
  if (fehler) g_error_free(fehler);
  if (antwort) g_variant_unref(antwort);
  return antwort != nullptr;
}

}  // namespace

bool DbusEinzelstart::bitteOeffnen() {
  GDBusConnection* bus = sitzungsbus();
  if (!bus) return false;
  const bool ok = bitte(bus, "Oeffne");
  g_object_unref(bus);
  return ok;
}

bool DbusEinzelstart::bitteBeenden() {
  GDBusConnection* bus = sitzungsbus();
  if (!bus) return false;
  const bool ok = bitte(bus, "Beenden");
  // The assistant lets go of its name as it ends (a run it stops ends its children first).
  for (int i = 0; ok && i < 100 && hatBesitzer(bus); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  g_object_unref(bus);
  return ok;
}

}  // namespace pelkon
