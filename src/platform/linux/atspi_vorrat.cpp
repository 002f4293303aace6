// The per-snapshot store of bulk-read facts, and how a cache answer becomes one.
#include "platform/linux/atspi_vorrat.h"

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

bool Knoten::hatZustand(AtspiStateType s) const {
  return zustaende && atspi_state_set_contains(zustaende.get(), s);
}

std::string pfadVon(AtspiAccessible* o) {
  auto* obj = reinterpret_cast<AtspiObject*>(o);
  return obj && obj->path ? obj->path : "";
}

Objekt objektBei(const std::string& bus, const std::string& pfad) {
  // libatspi's own lookup: the object it already has for this path, or a new one; no call is made.
  return Objekt(_atspi_ref_accessible(bus.c_str(), pfad.c_str()));
}

Knoten* imVorrat(AtspiAccessible* o) {
  if (!o || vorraete().empty()) return nullptr;
  auto v = vorraete().find(busVon(o));
  if (v == vorraete().end()) return nullptr;
  auto k = v->second->knoten.find(pfadVon(o));
  return k == v->second->knoten.end() ? nullptr : &k->second;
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

std::shared_ptr<Vorrat> ausCache(const std::string& bus, GVariant* antwort, const std::string& wurzel) {
  if (!antwort || !g_variant_is_of_type(antwort, G_VARIANT_TYPE("(a((so)(so)(so)iiassusau))"))) return nullptr;
  auto v = std::make_shared<Vorrat>();
  v->bus = bus;
  GWert liste(g_variant_get_child_value(antwort, 0));
  GVariantIter it;
  g_variant_iter_init(&it, liste.get());
  while (GVariant* roh = g_variant_iter_next_value(&it)) {
    GWert eintrag(roh);
    const gchar *objBus = nullptr, *objPfad = nullptr, *appBus = nullptr, *appPfad = nullptr, *elBus = nullptr,
                *elPfad = nullptr, *name = nullptr, *beschreibung = nullptr;
    gint32 index = 0, kinder = 0;
    guint32 rolle = 0;
    GVariantIter* schnitt = nullptr;
    GVariantIter* zustand = nullptr;
    g_variant_get(eintrag.get(), "((&s&o)(&s&o)(&s&o)iias&su&sau)", &objBus, &objPfad, &appBus, &appPfad, &elBus,
                  &elPfad, &index, &kinder, &schnitt, &name, &rolle, &beschreibung, &zustand);
    Knoten k;
    k.eltern = elPfad;
    k.index = index;
    k.kinderZahl = kinder;
    const gchar* s = nullptr;
    while (g_variant_iter_next(schnitt, "&s", &s)) k.schnittstellen.emplace_back(s);
    g_variant_iter_free(schnitt);
    k.name = name;
    k.beschreibung = beschreibung;
    k.rolle = static_cast<AtspiRole>(rolle);
    k.zustaende.reset(atspi_state_set_new(nullptr));
    guint32 bits = 0;
    for (int wort = 0; g_variant_iter_next(zustand, "u", &bits); ++wort)
      for (int b = 0; b < 32; ++b)
        if (bits & (1u << b)) atspi_state_set_add(k.zustaende.get(), static_cast<AtspiStateType>(wort * 32 + b));
    g_variant_iter_free(zustand);
    // Another program's object in the answer (an embedded plug) is not this program's to describe.
    if (bus != objBus) continue;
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
