// The per-snapshot store of bulk-read facts, and how a cache answer becomes one.
#include "platform/linux/atspi/vorrat.h"

#include <algorithm>
#include <cstring>

extern "C" AtspiAccessible* _atspi_ref_accessible(const char* app, const char* path);

namespace pelkon::atspi {

namespace {

// The stores of the snapshots in progress, by program (bus name). Used under the backend's lock.
std::map<std::string, std::shared_ptr<Vorrat>>& vorraete() {
  static std::map<std::string, std::shared_ptr<Vorrat>> v;
  return v;
}

}  // namespace

bool Knoten::hat(const char* schnittstelle) const {
  return std::find(schnittstellen.begin(), schnittstellen.end(), schnittstelle) != schnittstellen.end();
}

bool Knoten::hatZustand(AtspiStateType s) const { return s < 64 && (zustaende >> s) & 1; }

std::string pfadVon(AtspiAccessible* o) {
  auto* obj = reinterpret_cast<AtspiObject*>(o);
  return obj && obj->path ? obj->path : "";
}

Objekt objektBei(const std::string& bus, const std::string& pfad) {
  // libatspi's own lookup: the object it already has for this path, or a new one; no call is made.
  if (pfad.empty() || pfad == kNullPfad) return nullptr;
  return Objekt(_atspi_ref_accessible(bus.c_str(), pfad.c_str()));
}

Knoten* imVorrat(AtspiAccessible* o) {
  if (!o || vorraete().empty()) return nullptr;
  auto v = vorraete().find(busVon(o));
  if (v == vorraete().end()) return nullptr;
  auto k = v->second->knoten.find(pfadVon(o));
  return k == v->second->knoten.end() ? nullptr : &k->second;
}

const AtspiRect* rahmenImVorrat(AtspiAccessible* o) {
  if (!o || vorraete().empty()) return nullptr;
  auto v = vorraete().find(busVon(o));
  if (v == vorraete().end()) return nullptr;
  auto r = v->second->rahmen.find(pfadVon(o));
  return r == v->second->rahmen.end() ? nullptr : &r->second;
}

std::optional<AtspiRole> rolleImVorrat(AtspiAccessible* o) {
  if (!o || vorraete().empty()) return std::nullopt;
  auto v = vorraete().find(busVon(o));
  if (v == vorraete().end()) return std::nullopt;
  auto r = v->second->rollen.find(pfadVon(o));
  if (r == v->second->rollen.end()) return std::nullopt;
  return r->second;
}

std::shared_ptr<Vorrat> vorratVon(const std::string& bus) {
  auto v = vorraete().find(bus);
  return v == vorraete().end() ? nullptr : v->second;
}

void melde(std::shared_ptr<Vorrat> v) {
  auto bus = v->bus;
  vorraete()[bus] = std::move(v);
}

void vergiss(const std::shared_ptr<Vorrat>& v) {
  auto it = vorraete().find(v->bus);
  if (it != vorraete().end() && it->second == v) vorraete().erase(it);
}

Leitung leitungZu(AtspiAccessible* o) {
  auto* obj = reinterpret_cast<AtspiObject*>(o);
  if (!obj || !obj->app || !obj->app->bus || !obj->app->bus_name) return {};
  return {obj->app->bus, obj->app->bus_name};
}

namespace {

template <class T>
T basis(DBusMessageIter& it) {
  T t{};
  dbus_message_iter_get_basic(&it, &t);
  return t;
}

}  // namespace

std::shared_ptr<Vorrat> ausCache(const std::string& bus, DBusMessage* antwort, const std::string& wurzel) {
  if (!antwort || !dbus_message_has_signature(antwort, "a((so)(so)(so)iiassusau)")) return nullptr;
  auto v = std::make_shared<Vorrat>();
  v->bus = bus;
  DBusMessageIter it, liste;
  dbus_message_iter_init(antwort, &it);
  dbus_message_iter_recurse(&it, &liste);
  // The signature is checked, so every field is where it belongs.
  for (; dbus_message_iter_get_arg_type(&liste) == DBUS_TYPE_STRUCT; dbus_message_iter_next(&liste)) {
    DBusMessageIter e;
    dbus_message_iter_recurse(&liste, &e);
    const char *objBus = "", *objPfad = "", *elBus = "", *elPfad = "";
    bezugAus(&e, objBus, objPfad);
    dbus_message_iter_next(&e);  // the application
    dbus_message_iter_next(&e);
    bezugAus(&e, elBus, elPfad);
    // Another program's object in the answer (an embedded plug) is not this program's to describe.
    if (bus != objBus) continue;
    Knoten k;
    k.eltern = elPfad;
    dbus_message_iter_next(&e);
    k.index = basis<dbus_int32_t>(e);
    dbus_message_iter_next(&e);
    k.kinderZahl = basis<dbus_int32_t>(e);
    dbus_message_iter_next(&e);
    DBusMessageIter schnitt;
    for (dbus_message_iter_recurse(&e, &schnitt); dbus_message_iter_get_arg_type(&schnitt) == DBUS_TYPE_STRING;
         dbus_message_iter_next(&schnitt))
      k.schnittstellen.emplace_back(basis<const char*>(schnitt));
    dbus_message_iter_next(&e);
    k.name = basis<const char*>(e);
    dbus_message_iter_next(&e);
    k.rolle = static_cast<AtspiRole>(basis<dbus_uint32_t>(e));
    dbus_message_iter_next(&e);
    k.beschreibung = basis<const char*>(e);
    dbus_message_iter_next(&e);
    k.zustaende = zustaendeAus(&e);
    v->knoten.emplace(objPfad, std::move(k));
  }
  // A leaf stays a leaf; other children are asked for (GetChildren), since the cache's indices do not
  // always follow the program's order (GTK 3 puts a window's title bar first).
  for (auto& [pfad, k] : v->knoten)
    if (k.kinderZahl == 0 && pfad != wurzel && !k.hatZustand(ATSPI_STATE_MANAGES_DESCENDANTS))
      k.kinder.emplace();
  return v;
}

}  // namespace pelkon::atspi
