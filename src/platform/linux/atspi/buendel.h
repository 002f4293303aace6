#pragma once
// Many calls to one program in flight at once, on libatspi's own connection to it (libdbus, to the
// program directly where it offers that). The program answers in order, so the caller waits for
// the oldest answer while the next calls are already on their way.
#include <dbus/dbus.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelkon::atspi {

using Uhr = std::chrono::steady_clock;

// One method call; `fertig` reads its answer (null for an error answer). It may add further calls.
struct Ruf {
  std::string pfad;
  const char* schnittstelle;
  const char* methode;
  std::function<void(DBusMessage*)> argumente;  // appends the arguments, if any
  std::function<void(DBusMessageIter*)> fertig;
};
using Rufe = std::deque<Ruf>;  // references stay valid while calls are added

// The connection libatspi talks to a program on, and the program's bus name.
struct Leitung {
  DBusConnection* c = nullptr;
  std::string ziel;
};

// Makes the calls, those added on the way included; stops at the deadline or at the first time-out
// (then the program counts as not answering). Returns false when it stopped early.
bool rufeAlle(const Leitung& l, Rufe& rufe, Uhr::time_point frist);

// One call, waited for up to the read limit (and not past `frist`); null when it failed.
DBusMessage* rufe(const Leitung& l, const char* pfad, const char* schnittstelle, const char* methode,
                  Uhr::time_point frist);

// Argument builders.
std::function<void(DBusMessage*)> mitZahl(uint32_t u);
std::function<void(DBusMessage*)> mitGanzzahl(int32_t i);
std::function<void(DBusMessage*)> mitZahlen(int32_t a, int32_t b);
std::function<void(DBusMessage*)> mitTexten(const char* a, const char* b);

// Reading answers: the next argument, unwrapped from a variant where it is one.
std::optional<std::string> textAus(DBusMessageIter* it);
std::optional<int32_t> ganzAus(DBusMessageIter* it);
std::optional<double> kommaAus(DBusMessageIter* it);
std::optional<uint32_t> vorzeichenlosAus(DBusMessageIter* it);
// An `(so)` reference to an object: its bus name and path.
bool bezugAus(DBusMessageIter* it, const char*& bus, const char*& pfad);
// An `a(so)` of objects: their paths, when all belong to `ziel`.
std::optional<std::vector<std::string>> objekteAus(DBusMessageIter* it, const std::string& ziel);
// The state words `au` as one bit set.
int64_t zustaendeAus(DBusMessageIter* it);

}  // namespace pelkon::atspi
