#include "platform/linux/dbus/bus_faden.h"

namespace pelkon {

BusFaden::BusFaden() {
  GError* f = nullptr;
  gchar* adresse = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &f);
  if (adresse)
    bus_ = g_dbus_connection_new_for_address_sync(
        adresse,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &f);
  g_free(adresse);
  if (f) g_error_free(f);
  if (!bus_) return;
  // A bus that goes away must not end the assistant.
  g_dbus_connection_set_exit_on_close(bus_, FALSE);
  kontext_ = g_main_context_new();
  schleife_ = g_main_loop_new(kontext_, FALSE);
}

BusFaden::~BusFaden() {
  halt();
  if (schleife_) g_main_loop_unref(schleife_);
  if (kontext_) g_main_context_unref(kontext_);
  if (bus_) {
    g_dbus_connection_close_sync(bus_, nullptr, nullptr);
    g_object_unref(bus_);
  }
}

void BusFaden::imKontext(const std::function<void()>& tue) {
  if (!bus_) return;
  g_main_context_push_thread_default(kontext_);
  tue();
  g_main_context_pop_thread_default(kontext_);
  if (!faden_.joinable())
    faden_ = std::thread([k = kontext_, s = schleife_] {
      g_main_context_push_thread_default(k);
      g_main_loop_run(s);
      g_main_context_pop_thread_default(k);
    });
}

void BusFaden::halt() {
  if (!faden_.joinable()) return;
  // Quit from inside the loop: a quit before the loop runs would be lost.
  g_main_context_invoke(kontext_, [](gpointer s) {
    g_main_loop_quit(static_cast<GMainLoop*>(s));
    return G_SOURCE_REMOVE;
  }, schleife_);
  faden_.join();
}

}  // namespace pelkon
