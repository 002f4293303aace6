/*
 * Works out whether the desktop wants dark colours and reduced motion, and reports changes while
 * the program runs. A reading gathers hints from the portal over D-Bus, from GSettings and from
 * the environment into one Vorlieben, which entscheide() turns into an Aussehen without any I/O.
 * The watch shares one session bus connection between these readings and a listener thread, which
 * starts with beiAenderung() and takes a fresh full reading for each colour scheme signal.
 */
#include "platform/qt/aussehen.h"

#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace pelkon {
namespace {

constexpr const char* portal = "org.freedesktop.portal.Desktop";
constexpr const char* portalPfad = "/org/freedesktop/portal/desktop";
constexpr const char* einstellungen = "org.freedesktop.portal.Settings";

// The portal answers 1 for dark, 2 for light, 0 for no preference; none when it is not there.
std::optional<uint32_t> farbschema(GVariant* wert) {
  // Takes a reference of its own, so the loop can release each wrapper it opens while the caller
  // keeps its value.
  GVariant* v = g_variant_ref(wert);
  // Older portals wrap the value twice.
  while (g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
    GVariant* innen = g_variant_get_variant(v);
    g_variant_unref(v);
    v = innen;
  }
  std::optional<uint32_t> schema;
  // Any other type leaves the result empty, which entscheide() treats like a portal that gave no
  // answer.
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32)) schema = g_variant_get_uint32(v);
  g_variant_unref(v);
  return schema;
}

// Only `text` is lowered, so `teil` must be given in lower case: "Adwaita-Dark" contains "-dark".
bool klein_enthaelt(std::string text, const std::string& teil) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text.find(teil) != std::string::npos;
}

// GNOME's interface settings, where the schema is installed.
void ausGsettings(Vorlieben& v) {
  GSettingsSchemaSource* quelle = g_settings_schema_source_get_default();
  if (!quelle) return;
  GSettingsSchema* schema = g_settings_schema_source_lookup(quelle, "org.gnome.desktop.interface", TRUE);
  // GLib aborts the program when settings are opened for a schema that is not installed, hence the
  // lookup first; the same goes for the key checks below.
  if (!schema) return;
  GSettings* s = g_settings_new_full(schema, nullptr, nullptr);
  for (auto [schluessel, ziel] : {std::pair{"color-scheme", &v.farbschema}, std::pair{"gtk-theme", &v.gtkThema}}) {
    if (!g_settings_schema_has_key(schema, schluessel)) continue;
    gchar* wert = g_settings_get_string(s, schluessel);
    *ziel = wert;
    g_free(wert);
  }
  if (g_settings_schema_has_key(schema, "enable-animations")) v.animationen = g_settings_get_boolean(s, "enable-animations");
  g_object_unref(s);
  g_settings_schema_unref(schema);
}

}  // namespace

bool sitzungsbusDa() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
  const char* laufzeit = std::getenv("XDG_RUNTIME_DIR");
  // With an error code, exists() answers false on failure instead of throwing.
  std::error_code f;
  return laufzeit && std::filesystem::exists(std::filesystem::path(laufzeit) / "bus", f);
}

struct AussehenWache::Bus {
  GDBusConnection* verbindung = nullptr;
  // The portal's signals arrive on a context and thread of their own: the main thread runs Qt's loop,
  // not GLib's.
  GMainContext* kontext = nullptr;
  std::jthread faden;
  ~Bus() {
    if (faden.joinable()) {
      // Stop is requested before the wakeup, so the loop sees it once its blocking iteration
      // returns. The join comes before the unrefs because the thread uses both context and
      // connection.
      faden.request_stop();
      g_main_context_wakeup(kontext);
      faden.join();
    }
    if (kontext) g_main_context_unref(kontext);
    if (verbindung) g_object_unref(verbindung);
  }
};

AussehenWache::AussehenWache() : bus_(std::make_unique<Bus>()) {
  if (sitzungsbusDa()) bus_->verbindung = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
}

AussehenWache::~AussehenWache() = default;

Aussehen entscheide(const Vorlieben& v) {
  Aussehen a;
  // A portal value of 2 gives light even with the theme "Adwaita-dark"; with 0 or no value, that
  // theme gives dark.
  if (v.portal && *v.portal != 0)
    a.dunkel = *v.portal == 1;
  else
    a.dunkel = (v.farbschema && *v.farbschema == "prefer-dark") || (v.gtkThema && klein_enthaelt(*v.gtkThema, "-dark")) ||
               (v.gtkUmgebung && klein_enthaelt(*v.gtkUmgebung, ":dark"));
  // An unknown animation setting counts as switched on.
  a.ruhig = v.animationen && !*v.animationen;
  return a;
}

Aussehen AussehenWache::jetzt() {
  Vorlieben v;
  if (bus_->verbindung) {
    // Blocks the calling thread for at most 300 ms; a failure returns null and leaves `portal`
    // empty.
    GVariant* antwort = g_dbus_connection_call_sync(
        bus_->verbindung, portal, portalPfad, einstellungen, "Read",
        g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 300, nullptr, nullptr);
    if (antwort) {
      GVariant* wert = g_variant_get_child_value(antwort, 0);
      v.portal = farbschema(wert);
      g_variant_unref(wert);
      g_variant_unref(antwort);
    }
  }
  ausGsettings(v);
  if (const char* thema = std::getenv("GTK_THEME")) v.gtkUmgebung = thema;
  return entscheide(v);
}

void AussehenWache::beiAenderung(std::function<void(Aussehen)> geaendert) {
  geaendert_ = std::move(geaendert);
  if (!bus_->verbindung || bus_->faden.joinable()) return;
  bus_->kontext = g_main_context_new();
  bus_->faden = std::jthread([this](std::stop_token halt) {
    GMainContext* k = bus_->kontext;
    // Must precede the subscription, which delivers its signals to the context that is the
    // thread's default at that moment.
    g_main_context_push_thread_default(k);
    auto ruf = [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* werte,
                  gpointer selbst) {
      const gchar* raum = nullptr;
      const gchar* schluessel = nullptr;
      // "&s" borrows the string from `werte`, so nothing is freed here.
      g_variant_get_child(werte, 0, "&s", &raum);
      g_variant_get_child(werte, 1, "&s", &schluessel);
      if (std::string(raum) != "org.freedesktop.appearance" || std::string(schluessel) != "color-scheme") return;
      auto* w = static_cast<AussehenWache*>(selbst);
      if (w->geaendert_) w->geaendert_(w->jetzt());
    };
    const guint abo = g_dbus_connection_signal_subscribe(bus_->verbindung, nullptr, einstellungen, "SettingChanged",
                                                         portalPfad, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, ruf, this,
                                                         nullptr);
    while (!halt.stop_requested()) g_main_context_iteration(k, TRUE);
    g_dbus_connection_signal_unsubscribe(bus_->verbindung, abo);
    // Dispatches what is still queued, without blocking, before the context is given up.
    while (g_main_context_iteration(k, FALSE)) {
    }
    g_main_context_pop_thread_default(k);
  });
}

}  // namespace pelkon
