/*
 * Claims global keys from kglobalaccel over D-Bus and turns its press and release signals into
 * callbacks. melde and escWache store callbacks and subscribe through abonniere; belege then binds
 * or frees a key, for the bar at once and for Esc as runs start and stop. Signals arrive through
 * ankommen on the bus thread's context, while the other methods run on the caller's thread, so
 * schloss_ guards the callbacks and the Esc state. The flag escBelegt_ records whether Esc is held
 * at the moment, so a key is neither claimed nor freed twice.
 */
#include "platform/linux/kwin/kuerzel.h"

#include <cstring>
#include <string>

namespace pelkon {

namespace {

constexpr const char* dienst = "org.kde.kglobalaccel";
constexpr const char* komponente = "pelkon";
constexpr const char* komponentenPfad = "/component/pelkon";
constexpr int zeitlimit = 1000;  // ms per call

// Qt's key codes: Alt 0x08000000, Shift 0x02000000, Space 0x20, Escape 0x01000000.
constexpr int altUmschaltLeer = 0x0A000020;
constexpr int escape = 0x01000000;
// kglobalaccel: set it now (2), and not from the user's saved settings (4): the combination is fixed.
constexpr guint setzen = 2 | 4;

// The four strings are the component's id, the action's id and the two names shown to the user;
// unregister later finds the action by the two ids. The result is a floating reference that the
// g_variant_new around it consumes, so each call needs a fresh one.
GVariant* kennung(const char* aktion, const char* beschreibung) {
  const gchar* teile[] = {komponente, aktion, "Pelkon", beschreibung, nullptr};
  return g_variant_new_strv(teile, 4);
}

}  // namespace

KWinKuerzel::KWinKuerzel() = default;

// The signal handler holds a bare this, so the thread is halted before the subscription and the
// members go. Both actions are unregistered whether or not they ever had a key; a failed call is
// passed over.
KWinKuerzel::~KWinKuerzel() {
  faden_.halt();
  GDBusConnection* bus = faden_.bus();
  if (!bus) return;
  if (abo_) g_dbus_connection_signal_unsubscribe(bus, abo_);
  // The keys go back to the programs; nothing of Pelkon's stays in the user's shortcut settings.
  for (const char* a : {leiste_.name, esc_.name}) {
    GVariant* r = g_dbus_connection_call_sync(bus, dienst, "/kglobalaccel", "org.kde.KGlobalAccel", "unregister",
                                              g_variant_new("(ss)", komponente, a), nullptr,
                                              G_DBUS_CALL_FLAGS_NO_AUTO_START, zeitlimit, nullptr, nullptr);
    if (r) g_variant_unref(r);
  }
}

// Asks the bus daemon who owns the name instead of calling the service, so the question does not
// start kglobalaccel.
bool KWinKuerzel::da() {
  GDBusConnection* bus = faden_.bus();
  if (!bus) return false;
  GVariant* r = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                            "NameHasOwner", g_variant_new("(s)", dienst), G_VARIANT_TYPE("(b)"),
                                            G_DBUS_CALL_FLAGS_NONE, zeitlimit, nullptr, nullptr);
  if (!r) return false;
  // The format "(b)" writes a gboolean, which is an int; a C++ bool here would be overrun.
  gboolean hat = FALSE;
  g_variant_get(r, "(b)", &hat);
  g_variant_unref(r);
  return hat;
}

// Works in two calls: doRegister makes the action known, setShortcutKeys gives it its key. For key
// 0 the result is true once both calls went through, so callers store !belege(..., 0): if letting
// go fails, escBelegt_ stays true and a later call tries again.
bool KWinKuerzel::belege(const char* aktion, const char* beschreibung, int taste) {
  GDBusConnection* bus = faden_.bus();
  if (!bus) return false;
  GVariant* r = g_dbus_connection_call_sync(bus, dienst, "/kglobalaccel", "org.kde.KGlobalAccel", "doRegister",
                                            g_variant_new("(@as)", kennung(aktion, beschreibung)), nullptr,
                                            G_DBUS_CALL_FLAGS_NO_AUTO_START, zeitlimit, nullptr, nullptr);
  if (!r) return false;
  g_variant_unref(r);
  // One key sequence of up to four keys, or none to let the key go.
  GVariantBuilder tasten;
  g_variant_builder_init(&tasten, G_VARIANT_TYPE("a(ai)"));
  // Unused places of the four-key sequence are 0. With taste 0 nothing is added and the array goes
  // out empty, which takes the key away.
  if (taste) g_variant_builder_add_parsed(&tasten, "([%i, 0, 0, 0],)", taste);
  r = g_dbus_connection_call_sync(bus, dienst, "/kglobalaccel", "org.kde.KGlobalAccel", "setShortcutKeys",
                                  g_variant_new("(@asa(ai)u)", kennung(aktion, beschreibung), &tasten, setzen),
                                  G_VARIANT_TYPE("(a(ai))"), G_DBUS_CALL_FLAGS_NO_AUTO_START, zeitlimit, nullptr,
                                  nullptr);
  if (!r) return false;
  // What kglobalaccel gave: the key asked for, or nothing when another program holds it.
  bool bekommen = taste == 0;
  GVariant* liste = g_variant_get_child_value(r, 0);
  GVariantIter it;
  g_variant_iter_init(&it, liste);
  GVariant* folge = nullptr;
  while ((folge = g_variant_iter_next_value(&it))) {
    GVariant* zahlen = g_variant_get_child_value(folge, 0);
    gsize n = 0;
    const gint32* z = static_cast<const gint32*>(g_variant_get_fixed_array(zahlen, &n, sizeof(gint32)));
    // A single key is asked for, so the first number of a sequence decides; an empty sequence is
    // skipped.
    if (n > 0 && z[0] == taste) bekommen = true;
    g_variant_unref(zahlen);
    g_variant_unref(folge);
  }
  g_variant_unref(liste);
  g_variant_unref(r);
  return bekommen;
}

// A press, its repeat and the release run like this: unten goes false to true and an is called,
// the repeat finds unten already true and returns, the release sets it back and calls aus if there
// is one.
void KWinKuerzel::ankommen(const char* aktion, bool gedrueckt) {
  std::function<void()> tue;
  {
    std::lock_guard l(schloss_);
    Aktion* a = std::strcmp(aktion, leiste_.name) == 0 ? &leiste_ : std::strcmp(aktion, esc_.name) == 0 ? &esc_ : nullptr;
    // A held key repeats its press; only the first counts, until the release.
    if (!a || a->unten == gedrueckt) return;
    // Noted before the check for a running run, so an Esc released after the run's end still
    // resets the state and the next press counts.
    a->unten = gedrueckt;
    if (a == &esc_ && !lauf_) return;
    tue = gedrueckt ? a->an : a->aus;
  }
  // Called outside the lock, on a copy: a callback may call laufAktiv or melde, which take the
  // same non-recursive mutex.
  if (tue) tue();
}

void KWinKuerzel::abonniere() {
  // Both melde and escWache come through here; one subscription serves both actions. GDBus
  // delivers signals in the main context that was the thread's default when subscribing, hence
  // imKontext.
  if (abo_ || !faden_.bus()) return;
  faden_.imKontext([&] {
    // Only from kglobalaccel (GDBus matches the name's current owner) and only for Pelkon's component.
    abo_ = g_dbus_connection_signal_subscribe(
        faden_.bus(), dienst, "org.kde.kglobalaccel.Component", nullptr, komponentenPfad, komponente,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal, GVariant* p, gpointer d) {
          const gchar* aktion = nullptr;
          // g_variant_get demands a matching type, so a signal of another shape is dropped first.
          // The action's name is borrowed from p and holds for the length of this call.
          if (!g_variant_is_of_type(p, G_VARIANT_TYPE("(ssx)"))) return;
          g_variant_get(p, "(&s&sx)", nullptr, &aktion, nullptr);
          const std::string_view s = signal;
          if (s == "globalShortcutPressed" || s == "globalShortcutReleased")
            static_cast<KWinKuerzel*>(d)->ankommen(aktion, s == "globalShortcutPressed");
        },
        this, nullptr);
  });
}

bool KWinKuerzel::melde(std::function<void()> an, std::function<void()> aus) {
  {
    std::lock_guard l(schloss_);
    if (gemeldet_) return false;
    leiste_.an = std::move(an);
    leiste_.aus = std::move(aus);
  }
  // Subscribed before the key is claimed, so the first press already finds its handler. After a
  // refusal gemeldet_ stays false and melde can be tried again.
  abonniere();
  gemeldet_ = belege(leiste_.name, "Leiste öffnen oder schließen", altUmschaltLeer);
  return gemeldet_;
}

// Stores the callback and arms the watch; Esc itself is claimed in laufAktiv or eigenesEsc.
bool KWinKuerzel::escWache(std::function<void()> fremd) {
  {
    std::lock_guard l(schloss_);
    esc_.an = std::move(fremd);
    wache_ = true;
  }
  abonniere();
  return faden_.bus() != nullptr;
}

void KWinKuerzel::escWacheAus() {
  std::lock_guard l(schloss_);
  wache_ = false;
  if (escBelegt_) escBelegt_ = !belege(esc_.name, "Lauf anhalten", 0);
}

// Esc belongs to the programs while nothing runs.
void KWinKuerzel::laufAktiv(bool an) {
  std::lock_guard l(schloss_);
  lauf_ = an;
  if (!wache_) return;
  if (an && !escBelegt_) escBelegt_ = belege(esc_.name, "Lauf anhalten", escape);
  if (!an && escBelegt_) escBelegt_ = !belege(esc_.name, "Lauf anhalten", 0);
}

// During a run Esc is let go for Pelkon's own press and claimed again afterwards. If the run ends
// in between, lauf_ is false by the second call and Esc stays with the programs.
void KWinKuerzel::eigenesEsc(bool jetzt) {
  std::lock_guard l(schloss_);
  if (!wache_ || !lauf_) return;
  if (jetzt && escBelegt_) escBelegt_ = !belege(esc_.name, "Lauf anhalten", 0);
  if (!jetzt && !escBelegt_) escBelegt_ = belege(esc_.name, "Lauf anhalten", escape);
}

}  // namespace pelkon
