/*
 * Runs short JavaScript pieces inside KWin and collects what they return. KWinSkripte::fuehreAus
 * wraps the body in a script that calls back over D-Bus, writes it to a temporary file, has KWin
 * load and start it, and waits for the answer. That answer reaches Innen::rufe through the bus
 * thread, which stores it under the script's random mark and wakes the waiting caller. The mutex
 * einer lets one script run at a time and also covers connecting; schloss guards what rufe shares
 * with the waiting caller. Where both are needed, einer is taken first.
 */
#include "platform/linux/kwin/skript.h"

#include "platform/linux/dbus/bus_faden.h"

#include <gio/gio.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>

namespace pelkon {

namespace {

constexpr const char* kwin = "org.kde.KWin";
constexpr const char* pfad = "/de/kelvaron/Pelkon/KWin";
constexpr const char* schnittstelle = "de.kelvaron.Pelkon.KWin";
// The names must match schnittstelle and the "Antwort" that rufe checks. GDBus turns away calls
// whose arguments differ from this description, so rufe can unpack two strings without testing the
// type.
constexpr const char* beschreibung =
    "<node><interface name='de.kelvaron.Pelkon.KWin'><method name='Antwort'>"
    "<arg type='s' direction='in' name='marke'/><arg type='s' direction='in' name='json'/>"
    "</method></interface></node>";
constexpr int zeitlimit = 1000;  // ms per bus call

// An unset variable reads like an empty one, so skriptOrdner can go on to the next choice.
std::string umgebung(const char* name) {
  const char* w = std::getenv(name);
  return w ? w : "";
}

// A private folder for the script files KWin reads.
std::filesystem::path skriptOrdner() {
  std::string o = umgebung("XDG_RUNTIME_DIR");
  if (o.empty()) o = umgebung("TMPDIR");
  if (o.empty()) o = "/tmp";
  return o;
}

// Four 32-bit numbers of eight hex digits each make 32 characters, plus the closing zero.
std::string zufall() {
  std::random_device r;
  char s[33];
  std::snprintf(s, sizeof s, "%08x%08x%08x%08x", r(), r(), r(), r());
  return s;
}

}  // namespace

struct KWinSkripte::Innen {
  std::unique_ptr<BusFaden> faden;
  GDBusConnection* bus = nullptr;
  guint objekt = 0;
  std::string selbst;  // this connection's unique name, which the scripts call back

  std::mutex einer;  // one script at a time
  std::mutex schloss;
  std::condition_variable neu;
  std::string kwinName;  // KWin's unique name while a script runs
  // A mark with no value is a script still waiting, one with a value has been answered; a mark
  // that is not in the map is not expected.
  std::map<std::string, std::optional<std::string>> antworten;
  unsigned zaehler = 0;
  bool versucht = false;

  bool verbinde();

  // Every call gets a reply, even one that is ignored, so that no caller waits for its timeout.
  static void rufe(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* methode,
                   GVariant* parameter, GDBusMethodInvocation* aufruf, gpointer daten) {
    auto* i = static_cast<Innen*>(daten);
    {
      std::lock_guard l(i->schloss);
      // Anyone on the bus may call: only KWin's answers to a script still waiting count.
      if (std::string_view(methode) == "Antwort" && sender && i->kwinName == sender) {
        const gchar* marke = nullptr;
        const gchar* json = nullptr;
        g_variant_get(parameter, "(&s&s)", &marke, &json);
        // The first answer stands: once a value is there, a second call with the same mark changes
        // nothing.
        if (auto it = i->antworten.find(marke); it != i->antworten.end() && !it->second) {
          it->second = json;
          i->neu.notify_all();
        }
      }
    }
    g_dbus_method_invocation_return_value(aufruf, nullptr);
  }

  // The bus gives a call's sender as a unique name such as :1.23, not as org.kde.KWin, so rufe
  // needs this form to compare with.
  std::optional<std::string> kwinBesitzer() {
    GError* f = nullptr;
    GVariant* r = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "GetNameOwner", g_variant_new("(s)", kwin),
                                              G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, zeitlimit, nullptr, &f);
    if (f) {
      g_error_free(f);
      return std::nullopt;
    }
    const gchar* n = nullptr;
    g_variant_get(r, "(&s)", &n);
    std::string name = n;
    g_variant_unref(r);
    return name;
  }

  // A call on KWin's /Scripting; the reply, or none.
  GVariant* scripting(const char* methode, GVariant* parameter, const char* typ) {
    // A reply of another type than typ counts as an error too and gives null. The caller must
    // unref a reply it gets; a floating parameter is consumed by the call.
    GError* f = nullptr;
    GVariant* r = g_dbus_connection_call_sync(bus, kwin, "/Scripting", "org.kde.kwin.Scripting", methode, parameter,
                                              G_VARIANT_TYPE(typ), G_DBUS_CALL_FLAGS_NO_AUTO_START, zeitlimit, nullptr,
                                              &f);
    if (f) g_error_free(f);
    return r;
  }
};

KWinSkripte::KWinSkripte() : innen_(std::make_unique<Innen>()) {}

// Connects on first use: a session that never asks KWin costs no connection and no thread.
bool KWinSkripte::Innen::verbinde() {
  // The first attempt decides for the object's lifetime: later calls return its outcome and do not
  // connect again. Callers hold einer, which guards versucht.
  if (versucht) return bus && objekt;
  versucht = true;
  Innen& i = *this;
  // A connection of its own: its callbacks run on its thread, whoever else uses the bus.
  i.faden = std::make_unique<BusFaden>();
  i.bus = i.faden->bus();
  if (!i.bus) return false;
  i.selbst = g_dbus_connection_get_unique_name(i.bus);
  GDBusNodeInfo* knoten = g_dbus_node_info_new_for_xml(beschreibung, nullptr);
  static const GDBusInterfaceVTable tabelle = {&Innen::rufe, nullptr, nullptr, {}};
  // GDBus dispatches method calls in the main context that was the thread's default at
  // registration. It has to be the bus thread's, as fuehreAus blocks its own thread while it
  // waits.
  i.faden->imKontext([&] {
    i.objekt = g_dbus_connection_register_object(i.bus, pfad, knoten->interfaces[0], &tabelle, &i, nullptr, nullptr);
  });
  g_dbus_node_info_unref(knoten);
  return i.objekt != 0;
}

KWinSkripte::~KWinSkripte() {
  Innen& i = *innen_;
  // Nothing was ever asked of KWin, so there is no thread to halt. Otherwise the thread halts
  // before the object goes, since rufe uses a bare pointer to Innen.
  if (!i.faden) return;
  i.faden->halt();
  if (i.objekt) g_dbus_connection_unregister_object(i.bus, i.objekt);
}

bool KWinSkripte::da() {
  {
    std::lock_guard einer(innen_->einer);
    if (!innen_->verbinde()) return false;
  }
  // Only whether a reply comes matters, not what it says about the script.
  GVariant* r = innen_->scripting("isScriptLoaded", g_variant_new("(s)", "pelkon"), "(b)");
  if (r) g_variant_unref(r);
  return r != nullptr;
}

// A body that returns nothing yields "null", one that throws yields an empty string, which becomes
// none at the end. Calls from several threads queue on einer, so the wait for an earlier script
// comes on top of hoechstens.
std::optional<std::string> KWinSkripte::fuehreAus(const std::string& rumpf, std::chrono::milliseconds hoechstens) {
  Innen& i = *innen_;
  std::lock_guard einer(i.einer);
  if (!i.verbinde()) return std::nullopt;
  // Asked anew for each script, as a restarted KWin has another unique name.
  const auto besitzer = i.kwinBesitzer();
  if (!besitzer) return std::nullopt;
  const std::string marke = zufall();
  // Process id and counter keep the names apart: the third script of process 4711 is
  // pelkon-4711-3, and unloading it touches no other.
  const std::string name = "pelkon-" + std::to_string(getpid()) + "-" + std::to_string(++i.zaehler);
  // Only numbers and names Pelkon made itself go into a script; the result comes back as JSON.
  const std::string skript = "(function () {\n  var r = \"\";\n  try { r = JSON.stringify((function () {\n" + rumpf +
                             "\n  })()); } catch (e) { r = \"\"; }\n  callDBus(\"" + i.selbst + "\", \"" + pfad +
                             "\", \"" + schnittstelle + "\", \"Antwort\", \"" + marke +
                             "\", r === undefined ? \"null\" : r);\n})();\n";
  char vorlage[4096];
  std::snprintf(vorlage, sizeof vorlage, "%s/pelkon-kwin-XXXXXX.js", skriptOrdner().c_str());
  // The 3 is the length of ".js", which mkstemps leaves in place behind the six characters it
  // fills in.
  const int fd = mkstemps(vorlage, 3);
  if (fd < 0) return std::nullopt;
  const std::string datei = vorlage;
  const bool geschrieben = write(fd, skript.data(), skript.size()) == static_cast<ssize_t>(skript.size());
  close(fd);
  std::optional<std::string> ergebnis;
  if (geschrieben) {
    {
      // Entered before the script is loaded: an answer that comes before the wait begins would
      // otherwise be thrown away.
      std::lock_guard l(i.schloss);
      i.kwinName = *besitzer;
      i.antworten[marke] = std::nullopt;
    }
    if (GVariant* id = i.scripting("loadScript", g_variant_new("(ss)", datei.c_str(), name.c_str()), "(i)")) {
      g_variant_unref(id);
      if (GVariant* s = i.scripting("start", nullptr, "()")) g_variant_unref(s);
      std::unique_lock l(i.schloss);
      // The condition is tested before sleeping, so an answer already there returns at once. If
      // start failed, the wait simply runs out.
      if (i.neu.wait_for(l, hoechstens, [&] { return i.antworten[marke].has_value(); })) ergebnis = i.antworten[marke];
    }
    {
      // From here on a late answer finds neither its mark nor a matching sender.
      std::lock_guard l(i.schloss);
      i.antworten.erase(marke);
      i.kwinName.clear();
    }
    // Also done when loadScript gave no reply, as KWin may have loaded the script after the call
    // timed out.
    if (GVariant* u = i.scripting("unloadScript", g_variant_new("(s)", name.c_str()), "(b)")) g_variant_unref(u);
  }
  std::remove(datei.c_str());
  // A script that threw answers with nothing.
  if (ergebnis && ergebnis->empty()) return std::nullopt;
  return ergebnis;
}

}  // namespace pelkon
