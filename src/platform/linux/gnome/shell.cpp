/*
 * Talks to the GNOME Shell extension over the session bus, and on top of that lists, activates,
 * places and outlines windows. Calls block the calling thread up to the time limit and report
 * failure through an empty optional or false. Signals take another path: the first beiSignal()
 * creates a context, a subscription and a thread, which then runs the receivers. The receiver list
 * is shared between the two sides and guarded by a mutex.
 */
#include "platform/linux/gnome/shell.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <mutex>
#include <thread>

namespace pelkon {

namespace {

using namespace std::chrono_literals;
constexpr int zeitlimit = 1000;  // ms per call
constexpr const char* schnittstelle = "de.kelvaron.PelkonShell";

}  // namespace

struct GnomeShell::Innen {
  GDBusConnection* bus = nullptr;
  // Signals are delivered on a thread of their own with its own main context, subscribed once for
  // every signal of the extension before that thread runs; the receivers are looked up by name.
  GMainContext* kontext = nullptr;
  GMainLoop* schleife = nullptr;
  guint abo = 0;
  std::thread faden;
  std::mutex schloss;
  struct Empfaenger {
    uint64_t nummer;
    std::string signal;
    std::function<void()> tue;
  };
  std::vector<Empfaenger> empfaenger;
  uint64_t naechster = 0;

  static void signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GVariant*,
                     gpointer daten) {
    auto* i = static_cast<Innen*>(daten);
    // The functions are copied under the lock and run after it is released, so a receiver may
    // itself call beiSignal() or vergiss() without deadlock.
    std::vector<std::function<void()>> rufe;
    {
      std::lock_guard l(i->schloss);
      for (auto& e : i->empfaenger)
        if (e.signal == name) rufe.push_back(e.tue);
    }
    for (auto& tue : rufe) tue();
  }
};

// Without a session bus the pointer stays null. The connection is not tried again later; ruf()
// then gives no reply and beiSignal() returns 0.
GnomeShell::GnomeShell() : innen_(std::make_unique<Innen>()) {
  GError* f = nullptr;
  innen_->bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &f);
  if (f) g_error_free(f);
  // A bus that goes away must not end the assistant.
  if (innen_->bus) g_dbus_connection_set_exit_on_close(innen_->bus, FALSE);
}

// The thread is joined first, so no receiver is still running from it when the subscription, loop
// and context it uses are released.
GnomeShell::~GnomeShell() {
  Innen& i = *innen_;
  if (i.schleife) {
    g_main_loop_quit(i.schleife);
    if (i.faden.joinable()) i.faden.join();
  }
  if (i.abo) g_dbus_connection_signal_unsubscribe(i.bus, i.abo);
  if (i.schleife) g_main_loop_unref(i.schleife);
  if (i.kontext) g_main_context_unref(i.kontext);
  if (i.bus) g_object_unref(i.bus);
}

// Ping belongs to the standard Peer interface and shows whether someone answers under the
// extension's name without touching its own methods.
bool GnomeShell::da() {
  if (!innen_->bus) return false;
  auto r = ruf("org.freedesktop.DBus.Peer.Ping", nullptr);
  if (r) g_variant_unref(*r);
  return r.has_value();
}

std::optional<GVariant*> GnomeShell::ruf(const char* methode, GVariant* parameter, const char* antwortTyp) {
  if (!innen_->bus) {
    // A floating parameter would normally be consumed by the call. As none is made here, it is
    // sunk and released so that it does not leak.
    if (parameter) g_variant_unref(g_variant_ref_sink(parameter));
    return std::nullopt;
  }
  // "Interface.Method" for another interface of the same object, plain names for the extension's own.
  std::string ganz = methode;
  std::string iface = schnittstelle;
  // "org.freedesktop.DBus.Peer.Ping" splits at the last dot into interface
  // "org.freedesktop.DBus.Peer" and method "Ping"; "Fenster" has no dot and keeps the extension's
  // interface.
  if (auto punkt = ganz.rfind('.'); punkt != std::string::npos) {
    iface = ganz.substr(0, punkt);
    ganz = ganz.substr(punkt + 1);
  }
  GError* f = nullptr;
  // A reply whose type differs from `antwortTyp` counts as an error, so callers that name a type
  // can unpack the reply without checking it. The caller owns the reply and must unref it.
  GVariant* r = g_dbus_connection_call_sync(innen_->bus, name, pfad, iface.c_str(), ganz.c_str(), parameter,
                                            antwortTyp ? G_VARIANT_TYPE(antwortTyp) : nullptr,
                                            G_DBUS_CALL_FLAGS_NO_AUTO_START, zeitlimit, nullptr, &f);
  if (f) {
    g_error_free(f);
    return std::nullopt;
  }
  return r;
}

bool GnomeShell::rufOk(const char* methode, GVariant* parameter) {
  auto r = ruf(methode, parameter);
  if (!r) return false;
  bool ok = true;
  if (*r && g_variant_is_of_type(*r, G_VARIANT_TYPE("(b)"))) g_variant_get(*r, "(b)", &ok);
  if (*r) g_variant_unref(*r);
  return ok;
}

void GnomeShell::vergiss(uint64_t nummer) {
  std::lock_guard l(innen_->schloss);
  std::erase_if(innen_->empfaenger, [nummer](const Innen::Empfaenger& e) { return e.nummer == nummer; });
}

uint64_t GnomeShell::beiSignal(const char* signalName, std::function<void()> tue) {
  Innen& i = *innen_;
  if (!i.bus) return 0;
  std::lock_guard l(i.schloss);
  // Numbers start at 1, so the 0 returned without a bus matches no receiver in vergiss().
  const uint64_t nummer = ++i.naechster;
  i.empfaenger.push_back({nummer, signalName, std::move(tue)});
  // The context doubles as the mark that the subscription and thread exist; later calls only add
  // to the list.
  if (i.kontext) return nummer;
  i.kontext = g_main_context_new();
  i.schleife = g_main_loop_new(i.kontext, FALSE);
  // Subscribed with the thread's context current, so the callbacks run there.
  g_main_context_push_thread_default(i.kontext);
  i.abo = g_dbus_connection_signal_subscribe(i.bus, name, schnittstelle, nullptr, pfad, nullptr,
                                             G_DBUS_SIGNAL_FLAGS_NONE, &Innen::signal, &i, nullptr);
  g_main_context_pop_thread_default(i.kontext);
  i.faden = std::thread([k = i.kontext, s = i.schleife] {
      g_main_context_push_thread_default(k);
      g_main_loop_run(s);
      g_main_context_pop_thread_default(k);
    });
  return nummer;
}

std::vector<Fensterinfo> fensterAusJson(const std::string& json) {
  std::vector<Fensterinfo> alle;
  // Parsing does not throw: invalid text gives a discarded value, and the result is an empty list.
  const auto j = nlohmann::json::parse(json, nullptr, false);
  if (!j.is_array()) return alle;
  auto rechteck = [](const nlohmann::json& r, Rechteck& aus) {
    if (!r.is_array() || r.size() != 4) return false;
    for (auto& z : r)
      if (!z.is_number()) return false;
    aus = {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
    return true;
  };
  for (auto& e : j) {
    if (!e.is_object()) continue;
    Fensterinfo f;
    try {
      // The id arrives as decimal text. A missing key, a wrong type or an unreadable number
      // throws, and the handler below drops this one window and goes on with the next.
      f.id = std::stoull(e.at("id").get<std::string>());
      f.pid = e.at("pid").get<int32_t>();
      f.titel = e.value("titel", "");
      for (auto& k : e.value("klassen", nlohmann::json::array()))
        if (k.is_string()) f.klassen.push_back(k.get<std::string>());
      // Both rectangles are required with exactly four numbers; a "puffer" of [0, 0, 800] leaves
      // the window out.
      if (!rechteck(e.at("rahmen"), f.rahmen) || !rechteck(e.at("puffer"), f.puffer)) continue;
      f.aktiv = e.value("aktiv", false);
      f.wayland = e.value("wayland", false);
    } catch (const std::exception&) {
      continue;
    }
    alle.push_back(std::move(f));
  }
  return alle;
}

std::vector<Fensterinfo> GnomeFensterverwalter::fenster() {
  auto r = shell_.ruf("Fenster", nullptr, "(s)");
  if (!r) return {};
  const gchar* json = nullptr;
  // "&s" borrows the text from the reply, so it is parsed before the reply is released.
  g_variant_get(*r, "(&s)", &json);
  auto alle = fensterAusJson(json ? json : "");
  g_variant_unref(*r);
  return alle;
}

bool GnomeFensterverwalter::aktiviere(uint64_t id, std::chrono::milliseconds hoechstens) {
  if (!shell_.rufOk("Aktiviere", g_variant_new("(t)", static_cast<guint64>(id)))) return false;
  // The call only requests activation, so the front window is polled until it matches. It is
  // checked at least once even with a limit of 0; with 50 ms and instant checks, at about 0, 20,
  // 40 and 60 ms.
  const auto ende = std::chrono::steady_clock::now() + hoechstens;
  for (;;) {
    if (auto v = vorne(); v && v->id == id) return true;
    if (std::chrono::steady_clock::now() >= ende) return false;
    std::this_thread::sleep_for(20ms);
  }
}

bool GnomeFensterverwalter::platziere(uint64_t id, Punkt p) {
  return shell_.rufOk("Platziere", g_variant_new("(tiib)", static_cast<guint64>(id), gint(std::lround(p.x)),
                                                 gint(std::lround(p.y)), TRUE));
}

bool GnomeFensterverwalter::ring(Rechteck r, double eckenRadius, double linie, uint32_t rgb) {
  // g_variant_new() reads its arguments by the format string, so the casts must match it exactly:
  // four whole numbers, two doubles and an unsigned colour. Coordinates are rounded, not cut off:
  // 10.6 becomes 11.
  return shell_.rufOk("Ring", g_variant_new("(iiiiddu)", gint(std::lround(r.x)), gint(std::lround(r.y)),
                                            gint(std::lround(r.breite)), gint(std::lround(r.hoehe)), eckenRadius,
                                            linie, guint32(rgb)));
}

void GnomeFensterverwalter::ringAus() { shell_.rufOk("RingAus", nullptr); }

std::optional<Punkt> GnomeFensterverwalter::zeiger() {
  auto r = shell_.ruf("Zeiger", nullptr, "(dd)");
  if (!r) return std::nullopt;
  Punkt p;
  g_variant_get(*r, "(dd)", &p.x, &p.y);
  g_variant_unref(*r);
  return p;
}

}  // namespace pelkon
