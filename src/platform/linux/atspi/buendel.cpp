// Calls in flight on libatspi's connection to a program: pending calls of libdbus, waited for
// oldest first. Answers to calls given up on are dropped by libdbus.
#include "platform/linux/atspi/buendel.h"

#include <algorithm>
#include <cstring>

#include "platform/linux/atspi/intern.h"
#include "platform/linux/atspi/vorrat.h"

namespace pelkon::atspi {

// Sends method calls to one program over its D-Bus connection and unpacks the replies. A batch
// keeps many calls in flight and hands each reply to that call's callback in the order of the
// list, while the single call blocks and gives the reply to its caller. Both skip a program marked
// as mute, mark one that times out, and add to the shared counter here for each call sent. The
// small builders append arguments to a message before it goes out, and the readers return nothing,
// false or zero when a reply has another type than expected.
long& sammelRufe() {
  static long n = 0;
  return n;
}

namespace {

// The bus daemon's default cap on pending replies per connection is 128; stay below it where the
// calls go through the daemon.
constexpr size_t kHoechstensUnterwegs = 100;

// Stays within 1 ms and the general limit: 0.4 ms left truncates to 0 and becomes 1, as does a
// deadline already past. A negative value must not reach libdbus, where -1 means its default
// timeout.
int restMs(Uhr::time_point frist) {
  auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(frist - Uhr::now()).count();
  return static_cast<int>(std::clamp<long>(rest, 1, grenze().count()));
}

bool zeitFehler(DBusMessage* m) {
  const char* n = dbus_message_get_error_name(m);
  return n && (!std::strcmp(n, DBUS_ERROR_NO_REPLY) || !std::strcmp(n, DBUS_ERROR_TIMEOUT) ||
               !std::strcmp(n, DBUS_ERROR_TIMED_OUT));
}

struct Nachricht {
  void operator()(DBusMessage* m) const {
    if (m) dbus_message_unref(m);
  }
};
using NachrichtRef = std::unique_ptr<DBusMessage, Nachricht>;

NachrichtRef frage(const Leitung& l, const Ruf& r) {
  NachrichtRef m(dbus_message_new_method_call(l.ziel.c_str(), r.pfad.c_str(), r.schnittstelle, r.methode));
  if (m && r.argumente) r.argumente(m.get());
  return m;
}

}  // namespace

// True only if every call was sent and answered before the deadline. An error reply other than a
// timeout counts as answered, and its callback gets nullptr. After false, some callbacks may have
// run and the others never will, so results can be partial.
bool rufeAlle(const Leitung& l, Rufe& rufe, Uhr::time_point frist) {
  if (rufe.empty()) return true;
  if (!l.c || istStumm(l.ziel)) return false;
  struct Offen {
    DBusPendingCall* p;
    size_t i;
  };
  std::deque<Offen> offen;
  size_t naechster = 0;
  bool frueh = false, zeitAus = false;
  while (true) {
    // Refills the window after each reply: of 250 calls, 100 go out at once, then one more for
    // each answer taken.
    while (!frueh && naechster < rufe.size() && offen.size() < kHoechstensUnterwegs) {
      NachrichtRef m = frage(l, rufe[naechster]);
      DBusPendingCall* p = nullptr;
      // libdbus can report success yet leave the pending call null when the connection is closed,
      // hence the check of `p`. Calls already in flight are still waited for.
      if (!m || !dbus_connection_send_with_reply(l.c, m.get(), &p, restMs(frist)) || !p) {
        frueh = true;
        break;
      }
      ++sammelRufe();
      offen.push_back({p, naechster++});
    }
    if (offen.empty()) break;
    Offen o = offen.front();
    offen.pop_front();
    dbus_pending_call_block(o.p);
    NachrichtRef antwort(dbus_pending_call_steal_reply(o.p));
    dbus_pending_call_unref(o.p);
    if (!antwort || dbus_message_get_type(antwort.get()) == DBUS_MESSAGE_TYPE_ERROR) {
      if (!antwort || zeitFehler(antwort.get())) zeitAus = true;
      else rufe[o.i].fertig(nullptr);
    } else {
      // The iterator points into the reply, so a callback must copy what it wants to keep.
      DBusMessageIter it;
      dbus_message_iter_init(antwort.get(), &it);
      rufe[o.i].fertig(&it);
    }
    // Checked after the reply was delivered, so a last answer arriving late is used but the batch
    // still returns false.
    if (zeitAus || Uhr::now() >= frist) {
      frueh = true;
      for (auto& rest : offen) {
        dbus_pending_call_cancel(rest.p);
        dbus_pending_call_unref(rest.p);
      }
      offen.clear();
    }
  }
  // Passing the batch's deadline alone does not mark the program; a call must have timed out.
  if (zeitAus) markiereStumm(l.ziel);
  return !frueh && naechster == rufe.size();
}

// The caller owns the returned message and must unref it. Null covers a mute program, a failed
// send, a timeout and an error reply alike.
DBusMessage* rufe(const Leitung& l, const char* pfad, const char* schnittstelle, const char* methode,
                  Uhr::time_point frist) {
  if (!l.c || istStumm(l.ziel)) return nullptr;
  NachrichtRef m(dbus_message_new_method_call(l.ziel.c_str(), pfad, schnittstelle, methode));
  DBusPendingCall* p = nullptr;
  auto anfang = Uhr::now();
  if (!m || !dbus_connection_send_with_reply(l.c, m.get(), &p, restMs(frist)) || !p) return nullptr;
  ++sammelRufe();
  dbus_pending_call_block(p);
  NachrichtRef antwort(dbus_pending_call_steal_reply(p));
  dbus_pending_call_unref(p);
  if (antwort && dbus_message_get_type(antwort.get()) != DBUS_MESSAGE_TYPE_ERROR) return antwort.release();
  // A program that lets the call time out is not asked again for a moment.
  if (!antwort || zeitFehler(antwort.get()) || Uhr::now() - anfang >= grenze() * 9 / 10) markiereStumm(l.ziel);
  return nullptr;
}

std::function<void(DBusMessage*)> mitZahl(uint32_t u) {
  return [u](DBusMessage* m) { dbus_message_append_args(m, DBUS_TYPE_UINT32, &u, DBUS_TYPE_INVALID); };
}

std::function<void(DBusMessage*)> mitGanzzahl(int32_t i) {
  return [i](DBusMessage* m) { dbus_message_append_args(m, DBUS_TYPE_INT32, &i, DBUS_TYPE_INVALID); };
}

std::function<void(DBusMessage*)> mitZahlen(int32_t a, int32_t b) {
  return [a, b](DBusMessage* m) {
    dbus_message_append_args(m, DBUS_TYPE_INT32, &a, DBUS_TYPE_INT32, &b, DBUS_TYPE_INVALID);
  };
}

// Captures the pointers, not the characters: both strings must live until the message has been
// built.
std::function<void(DBusMessage*)> mitTexten(const char* a, const char* b) {
  return [a, b](DBusMessage* m) {
    dbus_message_append_args(m, DBUS_TYPE_STRING, &a, DBUS_TYPE_STRING, &b, DBUS_TYPE_INVALID);
  };
}

namespace {

// The argument at `it`, or inside the variant at `it`, when it has type `typ`.
bool zeigtAuf(DBusMessageIter* it, int typ, DBusMessageIter& wert) {
  if (!it) return false;
  wert = *it;
  // Recurses from `it` into the copy, so the caller's iterator stays where it was. Only one
  // variant layer is opened.
  if (dbus_message_iter_get_arg_type(&wert) == DBUS_TYPE_VARIANT) dbus_message_iter_recurse(it, &wert);
  return dbus_message_iter_get_arg_type(&wert) == typ;
}

// `T` must be the C type libdbus stores for `typ`, since the value is written raw into `t`.
template <class T, int typ>
std::optional<T> basisAus(DBusMessageIter* it) {
  DBusMessageIter w;
  if (!zeigtAuf(it, typ, w)) return std::nullopt;
  T t{};
  dbus_message_iter_get_basic(&w, &t);
  return t;
}

}  // namespace

std::optional<std::string> textAus(DBusMessageIter* it) {
  auto s = basisAus<const char*, DBUS_TYPE_STRING>(it);
  if (!s) return std::nullopt;
  return std::string(*s ? *s : "");
}

std::optional<int32_t> ganzAus(DBusMessageIter* it) { return basisAus<dbus_int32_t, DBUS_TYPE_INT32>(it); }
std::optional<double> kommaAus(DBusMessageIter* it) { return basisAus<double, DBUS_TYPE_DOUBLE>(it); }
std::optional<uint32_t> vorzeichenlosAus(DBusMessageIter* it) { return basisAus<dbus_uint32_t, DBUS_TYPE_UINT32>(it); }

// Both pointers belong to the message and die with it. On false, `bus` may already have been set.
bool bezugAus(DBusMessageIter* it, const char*& bus, const char*& pfad) {
  if (!it || dbus_message_iter_get_arg_type(it) != DBUS_TYPE_STRUCT) return false;
  DBusMessageIter paar;
  dbus_message_iter_recurse(it, &paar);
  if (dbus_message_iter_get_arg_type(&paar) != DBUS_TYPE_STRING) return false;
  dbus_message_iter_get_basic(&paar, &bus);
  if (!dbus_message_iter_next(&paar) || dbus_message_iter_get_arg_type(&paar) != DBUS_TYPE_OBJECT_PATH) return false;
  dbus_message_iter_get_basic(&paar, &pfad);
  return true;
}

// An empty array gives an empty list; nullopt means the reply can't be used as a whole.
std::optional<std::vector<std::string>> objekteAus(DBusMessageIter* it, const std::string& ziel) {
  if (!it || dbus_message_iter_get_arg_type(it) != DBUS_TYPE_ARRAY) return std::nullopt;
  std::vector<std::string> pfade;
  DBusMessageIter feld;
  for (dbus_message_iter_recurse(it, &feld); dbus_message_iter_get_arg_type(&feld) == DBUS_TYPE_STRUCT;
       dbus_message_iter_next(&feld)) {
    const char *bus = nullptr, *pfad = nullptr;
    // Another program's object inside (an embedded plug) is read one by one.
    if (!bezugAus(&feld, bus, pfad) || ziel != bus) return std::nullopt;
    pfade.emplace_back(pfad);
  }
  return pfade;
}

int64_t zustaendeAus(DBusMessageIter* it) {
  int64_t bits = 0;
  if (!it || dbus_message_iter_get_arg_type(it) != DBUS_TYPE_ARRAY) return bits;
  DBusMessageIter feld;
  dbus_message_iter_recurse(it, &feld);
  for (int wort = 0; wort < 2 && dbus_message_iter_get_arg_type(&feld) == DBUS_TYPE_UINT32; ++wort) {
    dbus_uint32_t w = 0;
    dbus_message_iter_get_basic(&feld, &w);
    // The first word fills the low half: words 2 and 1 give 0x100000002. Widening before the shift
    // keeps the second word's bits.
    bits |= static_cast<int64_t>(w) << (32 * wort);
    dbus_message_iter_next(&feld);
  }
  return bits;
}

}  // namespace pelkon::atspi
