// Bulk reads for a snapshot: the program's cache in one call, then what the walk will ask of the
// window's elements with many calls in flight. Everything lands in the snapshot's store, which the
// element-by-element reads consult first, so the snapshot reads the same as without it.
#include <atspi/atspi.h>
#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>

#include "platform/linux/atspi_intern.h"
#include "platform/linux/atspi_vorrat.h"
#include "platform/linux/zugang_atspi.h"

namespace pelkon {
namespace atspi {

long& sammelRufe() {
  static long n = 0;
  return n;
}

namespace {

using Uhr = std::chrono::steady_clock;

constexpr auto kKomponente = "org.a11y.atspi.Component";
constexpr auto kText = "org.a11y.atspi.Text";
constexpr auto kWert = "org.a11y.atspi.Value";
constexpr size_t kHoechstensUnterwegs = 100;  // the bus daemon's default cap on pending replies is 128

// Our own connection to the accessibility bus (libatspi's is libdbus and has no asynchronous use
// we could drive here); none when the bus cannot be reached.
GDBusConnection* bus() {
  static GRef<GDBusConnection> verbindung;
  static bool versucht = false;
  if (versucht) return verbindung.get();
  versucht = true;
  std::string adresse;
  if (const char* a = std::getenv("AT_SPI_BUS_ADDRESS")) adresse = a;
  GError* f = nullptr;
  if (adresse.empty() && std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    GRef<GDBusConnection> sitzung(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &f));
    g_clear_error(&f);
    if (sitzung) {
      GWert antwort(g_dbus_connection_call_sync(sitzung.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                "GetAddress", nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
                                                1000, nullptr, &f));
      g_clear_error(&f);
      if (antwort) {
        const gchar* a = nullptr;
        g_variant_get(antwort.get(), "(&s)", &a);
        adresse = a ? a : "";
      }
    }
  }
  if (adresse.empty()) return nullptr;
  verbindung.reset(g_dbus_connection_new_for_address_sync(
      adresse.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &f));
  g_clear_error(&f);
  if (verbindung) g_dbus_connection_set_exit_on_close(verbindung.get(), FALSE);
  return verbindung.get();
}


int restMs(Uhr::time_point frist) {
  auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(frist - Uhr::now()).count();
  return static_cast<int>(std::clamp<long>(rest, 1, grenze().count()));
}

// The program's own connection (libatspi's peer-to-peer way to it, without the bus daemon between),
// opened once per program; none where it offers none or it cannot be reached before `frist`.
GDBusConnection* eigene(const std::string& ziel, Uhr::time_point frist) {
  static std::map<std::string, GRef<GDBusConnection>> offen;
  static std::map<std::string, bool> ohne;
  if (auto it = offen.find(ziel); it != offen.end()) {
    if (!g_dbus_connection_is_closed(it->second.get())) return it->second.get();
    offen.erase(it);
  }
  GDBusConnection* b = bus();
  if (!b || ohne.count(ziel)) return nullptr;
  GError* f = nullptr;
  ++sammelRufe();
  GWert antwort(g_dbus_connection_call_sync(b, ziel.c_str(), "/org/a11y/atspi/accessible/root",
                                            "org.a11y.atspi.Application", "GetApplicationBusAddress", nullptr,
                                            G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, restMs(frist),
                                            nullptr, &f));
  if (f) {
    if (g_error_matches(f, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) || zeitUeberschritten(f)) markiereStumm(ziel);
    else ohne[ziel] = true;
    g_error_free(f);
    return nullptr;
  }
  const gchar* adresse = nullptr;
  g_variant_get(antwort.get(), "(&s)", &adresse);
  if (!adresse || !*adresse) {
    ohne[ziel] = true;
    return nullptr;
  }
  // Asynchronously: a stopped program accepts the socket but never completes the handshake.
  struct Ergebnis {
    GDBusConnection* c = nullptr;
    bool fertig = false;
  } ergebnis;
  GRef<GCancellable> abbruch(g_cancellable_new());
  std::unique_ptr<GMainContext, Frei<g_main_context_unref>> kontext(g_main_context_new());
  g_main_context_push_thread_default(kontext.get());
  g_dbus_connection_new_for_address(
      adresse, G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT, nullptr, abbruch.get(),
      +[](GObject*, GAsyncResult* r, gpointer daten) {
        auto* e = static_cast<Ergebnis*>(daten);
        e->c = g_dbus_connection_new_for_address_finish(r, nullptr);
        e->fertig = true;
      },
      &ergebnis);
  std::unique_ptr<GSource, Frei<g_source_unref>> wecker(g_timeout_source_new(static_cast<guint>(restMs(frist))));
  g_source_set_callback(
      wecker.get(), +[](gpointer c) -> gboolean {
        g_cancellable_cancel(static_cast<GCancellable*>(c));
        return G_SOURCE_REMOVE;
      },
      abbruch.get(), nullptr);
  g_source_attach(wecker.get(), kontext.get());
  while (!ergebnis.fertig) g_main_context_iteration(kontext.get(), TRUE);
  g_source_destroy(wecker.get());
  g_main_context_pop_thread_default(kontext.get());
  if (!ergebnis.c) {
    markiereStumm(ziel);
    return nullptr;
  }
  g_dbus_connection_set_exit_on_close(ergebnis.c, FALSE);
  offen[ziel].reset(ergebnis.c);
  return ergebnis.c;
}

// Where the calls to a program go: its own connection, else the bus with its name.
struct Weg {
  GDBusConnection* c = nullptr;
  const char* ziel = nullptr;
};
Weg wegZu(const std::string& ziel, Uhr::time_point frist) {
  if (GDBusConnection* c = eigene(ziel, frist)) return {c, nullptr};
  return {bus(), ziel.c_str()};
}

// One method call of a batch; `fertig` gets the answer of a call that succeeded.
struct Ruf {
  std::string pfad;
  const char* schnittstelle;
  const char* methode;
  GVariant* parameter;  // floating, taken by the call
  const GVariantType* typ;
  std::function<void(GVariant*)> fertig;
};

// Makes the calls with up to kHoechstensUnterwegs in flight; stops at the deadline or at the first
// time-out (then the program counts as not answering). Returns false when it stopped early.
bool rufeAlle(const std::string& ziel, std::vector<Ruf>& rufe, Uhr::time_point frist) {
  if (rufe.empty() || istStumm(ziel)) return rufe.empty();
  Weg weg = wegZu(ziel, frist);
  GDBusConnection* c = weg.c;
  if (!c) return false;
  struct Lauf {
    std::vector<Ruf>* rufe;
    size_t offen = 0;
    bool zeitAus = false;
  } lauf{&rufe};
  struct Marke {
    Lauf* lauf;
    size_t i;
  };
  std::vector<Marke> marken(rufe.size());
  GRef<GCancellable> abbruch(g_cancellable_new());
  std::unique_ptr<GMainContext, Frei<g_main_context_unref>> kontext(g_main_context_new());
  g_main_context_push_thread_default(kontext.get());
  auto zurueck = +[](GObject* quelle, GAsyncResult* ergebnis, gpointer daten) {
    auto* m = static_cast<Marke*>(daten);
    GError* f = nullptr;
    GWert antwort(g_dbus_connection_call_finish(G_DBUS_CONNECTION(quelle), ergebnis, &f));
    --m->lauf->offen;
    if (f) {
      if (g_error_matches(f, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) || zeitUeberschritten(f)) m->lauf->zeitAus = true;
      g_error_free(f);
      return;
    }
    (*m->lauf->rufe)[m->i].fertig(antwort.get());
  };
  size_t naechster = 0;
  bool frueh = false;
  while (naechster < rufe.size() || lauf.offen > 0) {
    while (!frueh && naechster < rufe.size() && lauf.offen < kHoechstensUnterwegs) {
      auto& r = rufe[naechster];
      marken[naechster] = {&lauf, naechster};
      ++sammelRufe();
      g_dbus_connection_call(c, weg.ziel, r.pfad.c_str(), r.schnittstelle, r.methode, r.parameter, r.typ,
                             G_DBUS_CALL_FLAGS_NO_AUTO_START, restMs(frist), abbruch.get(), zurueck,
                             &marken[naechster]);
      r.parameter = nullptr;
      ++naechster;
      ++lauf.offen;
    }
    if (lauf.offen == 0) break;
    g_main_context_iteration(kontext.get(), TRUE);
    if (!frueh && (lauf.zeitAus || Uhr::now() >= frist)) {
      frueh = true;
      g_cancellable_cancel(abbruch.get());
    }
  }
  // Calls never made still own their parameters.
  for (; naechster < rufe.size(); ++naechster)
    if (rufe[naechster].parameter) g_variant_unref(g_variant_ref_sink(rufe[naechster].parameter));
  g_main_context_pop_thread_default(kontext.get());
  if (lauf.zeitAus) markiereStumm(ziel);
  return !frueh;
}

bool schneidet(const AtspiRect& a, const AtspiRect& b) {
  return std::max(a.x, b.x) < std::min(a.x + a.width, b.x + b.width) &&
         std::max(a.y, b.y) < std::min(a.y + a.height, b.y + b.height);
}

// Roles whose elements the walk reads the text of (as their value or as a child's text).
bool textGelesen(AtspiRole r) {
  switch (r) {
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_CAPTION:
    case ATSPI_ROLE_HEADING:
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_DOCUMENT_TEXT:
    case ATSPI_ROLE_DOCUMENT_EMAIL:
    case ATSPI_ROLE_COMBO_BOX:
    case ATSPI_ROLE_TABLE_CELL:
      return true;
    default:
      return false;
  }
}

bool zahlGelesen(AtspiRole r) { return r == ATSPI_ROLE_SLIDER || r == ATSPI_ROLE_SPIN_BUTTON; }

bool attributeGelesen(AtspiRole r) {
  return r == ATSPI_ROLE_ENTRY || r == ATSPI_ROLE_PASSWORD_TEXT || r == ATSPI_ROLE_TEXT ||
         r == ATSPI_ROLE_DOCUMENT_TEXT || r == ATSPI_ROLE_DOCUMENT_EMAIL || r == ATSPI_ROLE_COMBO_BOX;
}

// Nameless elements of these roles are named after the texts inside them.
bool nimmtKindText(AtspiRole r) {
  return r == ATSPI_ROLE_PUSH_BUTTON || r == ATSPI_ROLE_LINK || r == ATSPI_ROLE_TABLE_ROW ||
         r == ATSPI_ROLE_LIST_ITEM || r == ATSPI_ROLE_TREE_ITEM || r == ATSPI_ROLE_TABLE_CELL;
}

// The walk's own caps, so the read-ahead covers no more than the walk can reach.
constexpr size_t kHoechstensGeprueft = 4000;
constexpr size_t kKinderJeElement = 300;
constexpr int kTiefsteEbeneMitKindern = 44;
constexpr int kKindTextTiefe = 4;
constexpr size_t kKindTextBreite = 8;

// The window's elements in the walk's order; with `sichtbar`, scrolled-away subtrees left out as the
// walk leaves them out.
std::vector<const std::string*> reihenfolge(Vorrat& v, const std::string& wurzel, bool sichtbar) {
  std::vector<const std::string*> reihe;
  std::optional<AtspiRect> ausschnitt;
  std::vector<std::pair<const std::string*, int>> stapel{{&wurzel, 0}};
  while (!stapel.empty() && reihe.size() < kHoechstensGeprueft) {
    auto [pfad, ebene] = stapel.back();
    stapel.pop_back();
    auto it = v.knoten.find(*pfad);
    if (it == v.knoten.end()) continue;
    Knoten& k = it->second;
    if (sichtbar && k.rahmen) {
      if (ebene == 0) {
        if (k.rahmen->width > 0 && k.rahmen->height > 0) ausschnitt = *k.rahmen;
      } else if (k.rahmen->width > 0 && k.rahmen->height > 0 && ausschnitt && !schneidet(*k.rahmen, *ausschnitt)) {
        continue;
      }
    }
    reihe.push_back(&it->first);
    if (ebene > kTiefsteEbeneMitKindern || !k.kinder) continue;
    size_t n = std::min(kKinderJeElement, k.kinder->size());
    for (size_t i = n; i-- > 0;) stapel.push_back({&(*k.kinder)[i], ebene + 1});
  }
  return reihe;
}

// The elements below a nameless element whose texts may become its name.
void kindTexte(Vorrat& v, const std::string& pfad, int ebene, std::vector<const std::string*>& aus) {
  auto it = v.knoten.find(pfad);
  if (ebene >= kKindTextTiefe || it == v.knoten.end() || !it->second.kinder) return;
  auto& kinder = *it->second.kinder;
  for (size_t i = 0; i < std::min(kKindTextBreite, kinder.size()); ++i) {
    auto k = v.knoten.find(kinder[i]);
    if (k == v.knoten.end()) continue;
    aus.push_back(&k->first);
    kindTexte(v, kinder[i], ebene + 1, aus);
  }
}

// The facts the cache holds, for objects it does not hold; an object joins the store only with all.
void faktenLesen(Vorrat& v, const std::vector<std::string>& pfade, Uhr::time_point frist) {
  struct Neu {
    Knoten k;
    int antworten = 0;
  };
  std::map<std::string, Neu> neu;
  std::vector<Ruf> rufe;
  auto eigenschaft = [&](const std::string& p, const char* name, std::function<void(Knoten&, GVariant*)> setze) {
    rufe.push_back({p, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", "org.a11y.atspi.Accessible", name),
                    G_VARIANT_TYPE("(v)"), [&neu, p, setze](GVariant* a) {
                      GVariant* innen = nullptr;
                      g_variant_get(a, "(v)", &innen);
                      GWert halter(innen);
                      if (!innen || !g_variant_is_of_type(innen, G_VARIANT_TYPE_STRING)) return;
                      setze(neu[p].k, innen);
                      ++neu[p].antworten;
                    }});
  };
  for (auto& p : pfade) {
    if (v.knoten.count(p) || neu.count(p)) continue;
    neu[p];
    rufe.push_back({p, "org.a11y.atspi.Accessible", "GetRole", nullptr, G_VARIANT_TYPE("(u)"), [&neu, p](GVariant* a) {
                      guint32 r = 0;
                      g_variant_get(a, "(u)", &r);
                      neu[p].k.rolle = static_cast<AtspiRole>(r);
                      ++neu[p].antworten;
                    }});
    eigenschaft(p, "Name", [](Knoten& k, GVariant* w) { k.name = g_variant_get_string(w, nullptr); });
    eigenschaft(p, "Description", [](Knoten& k, GVariant* w) { k.beschreibung = g_variant_get_string(w, nullptr); });
    rufe.push_back({p, "org.a11y.atspi.Accessible", "GetState", nullptr, G_VARIANT_TYPE("(au)"), [&neu, p](GVariant* a) {
                      Knoten& k = neu[p].k;
                      k.zustaende.reset(atspi_state_set_new(nullptr));
                      GVariantIter* it = nullptr;
                      g_variant_get(a, "(au)", &it);
                      guint32 bits = 0;
                      for (int wort = 0; g_variant_iter_next(it, "u", &bits); ++wort)
                        for (int b = 0; b < 32; ++b)
                          if (bits & (1u << b))
                            atspi_state_set_add(k.zustaende.get(), static_cast<AtspiStateType>(wort * 32 + b));
                      g_variant_iter_free(it);
                      ++neu[p].antworten;
                    }});
    rufe.push_back({p, "org.a11y.atspi.Accessible", "GetInterfaces", nullptr, G_VARIANT_TYPE("(as)"),
                    [&neu, p](GVariant* a) {
                      GVariantIter* it = nullptr;
                      g_variant_get(a, "(as)", &it);
                      const gchar* s = nullptr;
                      while (g_variant_iter_next(it, "&s", &s)) neu[p].k.schnittstellen.emplace_back(s);
                      g_variant_iter_free(it);
                      ++neu[p].antworten;
                    }});
  }
  rufeAlle(v.bus, rufe, frist);
  for (auto& [p, n] : neu)
    if (n.antworten == 5) v.knoten.emplace(p, std::move(n.k));
}

// How many children the containers that manage their descendants hold (the cache does not say).
void zahlenLesen(Vorrat& v, const std::vector<std::string>& pfade, Uhr::time_point frist) {
  std::vector<Ruf> rufe;
  for (auto& p : pfade) {
    auto it = v.knoten.find(p);
    if (it == v.knoten.end() || it->second.kinder || !it->second.hatZustand(ATSPI_STATE_MANAGES_DESCENDANTS)) continue;
    Knoten& k = it->second;
    k.kinderZahl = -1;
    rufe.push_back({p, "org.freedesktop.DBus.Properties", "Get",
                    g_variant_new("(ss)", "org.a11y.atspi.Accessible", "ChildCount"), G_VARIANT_TYPE("(v)"),
                    [&k](GVariant* a) {
                      GVariant* innen = nullptr;
                      g_variant_get(a, "(v)", &innen);
                      GWert halter(innen);
                      if (innen && g_variant_is_of_type(innen, G_VARIANT_TYPE_INT32)) k.kinderZahl = g_variant_get_int32(innen);
                    }});
  }
  rufeAlle(v.bus, rufe, frist);
}

// The window's tree in the walk's reach, level by level with each level's calls in flight: each
// element's extents and, unless it was scrolled away, its children in the program's own order.
void gerueste(Vorrat& v, const std::string& wurzel, Uhr::time_point frist) {
  std::optional<AtspiRect> ausschnitt;
  std::vector<std::string> ebene{wurzel};
  size_t geprueft = 0;
  for (int tiefe = 0; !ebene.empty() && geprueft < kHoechstensGeprueft; ++tiefe) {
    if (istStumm(v.bus) || Uhr::now() >= frist) return;
    faktenLesen(v, ebene, frist);
    zahlenLesen(v, ebene, frist);
    std::vector<Ruf> rufe;
    std::vector<std::string> da;
    for (auto& p : ebene) {
      auto it = v.knoten.find(p);
      if (it == v.knoten.end()) continue;
      Knoten& k = it->second;
      da.push_back(p);
      if (!k.rahmen && k.hat(kKomponente))
        rufe.push_back({p, kKomponente, "GetExtents",
                        g_variant_new("(u)", static_cast<guint32>(ATSPI_COORD_TYPE_SCREEN)), G_VARIANT_TYPE("((iiii))"),
                        [&k](GVariant* a) {
                          AtspiRect r{};
                          g_variant_get(a, "((iiii))", &r.x, &r.y, &r.width, &r.height);
                          k.rahmen = r;
                        }});
      // Containers that manage their descendants may hold millions: only small ones are asked.
      bool klein = !k.hatZustand(ATSPI_STATE_MANAGES_DESCENDANTS) ||
                   (k.kinderZahl > 0 && static_cast<size_t>(k.kinderZahl) <= kKinderJeElement);
      if (tiefe <= kTiefsteEbeneMitKindern && !k.kinder && klein)
        rufe.push_back({p, "org.a11y.atspi.Accessible", "GetChildren", nullptr, G_VARIANT_TYPE("(a(so))"),
                        [&k, &v](GVariant* a) {
                          std::vector<std::string> kinder;
                          GVariantIter* it = nullptr;
                          g_variant_get(a, "(a(so))", &it);
                          const gchar *bus = nullptr, *pfad = nullptr;
                          bool fremd = false;
                          while (g_variant_iter_next(it, "(&s&o)", &bus, &pfad)) {
                            fremd = fremd || v.bus != bus;
                            kinder.emplace_back(pfad);
                          }
                          g_variant_iter_free(it);
                          // Another program's objects inside (an embedded plug) are read one by one.
                          if (!fremd) k.kinder = std::move(kinder);
                        }});
    }
      rufeAlle(v.bus, rufe, frist);
    geprueft += da.size();
    std::vector<std::string> naechste;
    for (auto& p : da) {
      Knoten& k = v.knoten.at(p);
      if (tiefe == 0) {
        if (k.rahmen && k.rahmen->width > 0 && k.rahmen->height > 0) ausschnitt = *k.rahmen;
      } else if (k.rahmen && k.rahmen->width > 0 && k.rahmen->height > 0 && ausschnitt &&
                 !schneidet(*k.rahmen, *ausschnitt)) {
        continue;
      }
      if (tiefe > kTiefsteEbeneMitKindern || !k.kinder) continue;
      for (size_t i = 0; i < std::min(kKinderJeElement, k.kinder->size()); ++i) naechste.push_back((*k.kinder)[i]);
    }
    ebene = std::move(naechste);
  }
}

void werteLesen(Vorrat& v, const std::vector<const std::string*>& pfade, Uhr::time_point frist) {
  std::vector<Ruf> rufe;
  for (auto* p : pfade) {
    Knoten& k = v.knoten.at(*p);
    if (!k.text && textGelesen(k.rolle) && k.hat(kText))
      rufe.push_back({*p, kText, "GetText", g_variant_new("(ii)", 0, -1), G_VARIANT_TYPE("(s)"), [&k](GVariant* a) {
                        const gchar* t = nullptr;
                        g_variant_get(a, "(&s)", &t);
                        // An empty answer may be GTK 4 answering "" for the whole text: the
                        // element-by-element read asks again as it always does.
                        if (t && *t) k.text = t;
                      }});
    if (!k.wert && zahlGelesen(k.rolle) && k.hat(kWert))
      rufe.push_back({*p, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", kWert, "CurrentValue"),
                      G_VARIANT_TYPE("(v)"), [&k](GVariant* a) {
                        GVariant* innen = nullptr;
                        g_variant_get(a, "(v)", &innen);
                        GWert halter(innen);
                        if (innen && g_variant_is_of_type(innen, G_VARIANT_TYPE_DOUBLE)) k.wert = g_variant_get_double(innen);
                      }});
    if (!k.beschriftet && k.name.empty() && (attributeGelesen(k.rolle) || zahlGelesen(k.rolle)))
      rufe.push_back({*p, "org.a11y.atspi.Accessible", "GetRelationSet", nullptr, G_VARIANT_TYPE("(a(ua(so)))"),
                      [&k, &v](GVariant* a) {
                        std::vector<std::string> ziele;
                        bool fremd = false;
                        GVariantIter* it = nullptr;
                        g_variant_get(a, "(a(ua(so)))", &it);
                        guint32 art = 0;
                        GVariantIter* ziel = nullptr;
                        while (g_variant_iter_next(it, "(ua(so))", &art, &ziel)) {
                          const gchar *bus = nullptr, *pfad = nullptr;
                          if (g_variant_iter_next(ziel, "(&s&o)", &bus, &pfad) && art == ATSPI_RELATION_LABELLED_BY) {
                            fremd = fremd || v.bus != bus;
                            ziele.emplace_back(pfad);
                          }
                          g_variant_iter_free(ziel);
                        }
                        g_variant_iter_free(it);
                        if (!fremd) k.beschriftet = std::move(ziele);
                      }});
    if (!k.attribute && attributeGelesen(k.rolle))
      rufe.push_back({*p, "org.a11y.atspi.Accessible", "GetAttributes", nullptr, G_VARIANT_TYPE("(a{ss})"),
                      [&k](GVariant* a) {
                        k.attribute.reset(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
                        GVariantIter* it = nullptr;
                        g_variant_get(a, "(a{ss})", &it);
                        const gchar *schluessel = nullptr, *wert = nullptr;
                        while (g_variant_iter_next(it, "{&s&s}", &schluessel, &wert))
                          g_hash_table_insert(k.attribute.get(), g_strdup(schluessel), g_strdup(wert));
                        g_variant_iter_free(it);
                      }});
  }
  rufeAlle(v.bus, rufe, frist);
}

// Whether the cache holds the program's windows as the program itself counts them and their
// children (GTK 4 fills its cache lazily and counts no children at its root).
bool passtZumBaum(Vorrat& v, AtspiAccessible* app) {
  Lesung l(app);
  auto n = l.kinderZahl();
  if (!n) return false;
  if (auto w = v.knoten.find(pfadVon(app)); w != v.knoten.end() && w->second.kinderZahl != *n) return false;
  for (int i = 0; i < *n; ++i) {
    Objekt fenster = l.kind(i);
    if (!fenster) return false;
    auto k = v.knoten.find(pfadVon(fenster.get()));
    if (k == v.knoten.end()) return false;
    Lesung fl(fenster.get());
    if (fl.kinderZahl() != k->second.kinderZahl) return false;
  }
  return true;
}

}  // namespace
}  // namespace atspi

using namespace atspi;

namespace {

// Ends the snapshot's store with the snapshot, under the backend's lock.
class AtspiAufnahme : public Aufnahme {
 public:
  explicit AtspiAufnahme(std::shared_ptr<Vorrat> v) : vorrat_(std::move(v)) { melde(vorrat_); }
  ~AtspiAufnahme() override {
    std::lock_guard sperre(atspiSchloss());
    vergiss(vorrat_);
    vorrat_.reset();
  }

 private:
  std::shared_ptr<Vorrat> vorrat_;
};

}  // namespace

std::unique_ptr<Aufnahme> AtspiZugang::beginneAufnahme(const Element& anwendung) {
  std::lock_guard sperre(atspiSchloss());
  auto* e = alsAtspi(anwendung);
  if (!sammeln_ || !e || !e->obj || e->art != Art::echt) return nullptr;
  std::string ziel = busVon(e->obj.get());
  if (ziel.empty() || istStumm(ziel)) return nullptr;
  auto anfang = Uhr::now();
  Weg weg = wegZu(ziel, anfang + grenze());
  if (!weg.c) return nullptr;
  GError* f = nullptr;
  ++sammelRufe();
  GWert antwort(g_dbus_connection_call_sync(weg.c, weg.ziel, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache",
                                            "GetItems", nullptr, G_VARIANT_TYPE("(a((so)(so)(so)iiassusau))"),
                                            G_DBUS_CALL_FLAGS_NO_AUTO_START, static_cast<int>(grenze().count()),
                                            nullptr, &f));
  if (f) {
    // A program that lets the call time out is not asked again for a moment; one without a cache
    // is read element by element.
    if (g_error_matches(f, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) || zeitUeberschritten(f) ||
        Uhr::now() - anfang >= grenze() * 9 / 10)
      markiereStumm(ziel);
    g_error_free(f);
    return nullptr;
  }
  auto v = ausCache(ziel, antwort.get(), pfadVon(e->obj.get()));
  if (!v || v->knoten.empty() || !passtZumBaum(*v, e->obj.get())) return nullptr;
  return std::make_unique<AtspiAufnahme>(std::move(v));
}

void AtspiZugang::liesVoraus(const Element& fenster, std::chrono::milliseconds zeit) {
  std::lock_guard sperre(atspiSchloss());
  auto* e = alsAtspi(fenster);
  if (!e || !e->obj || e->art != Art::echt) return;
  auto v = vorratVon(busVon(e->obj.get()));
  std::string wurzel = pfadVon(e->obj.get());
  if (!v || !v->knoten.count(wurzel) || istStumm(v->bus)) return;
  auto frist = Uhr::now() + zeit;
  // First the tree and where everything is, then the rest only for what the walk can still list.
  gerueste(*v, wurzel, frist);
  if (istStumm(v->bus) || Uhr::now() >= frist) return;
  auto sichtbar = reihenfolge(*v, wurzel, true);
  std::vector<const std::string*> gelesen = sichtbar;
  for (auto* p : sichtbar) {
    Knoten& k = v->knoten.at(*p);
    if (nimmtKindText(k.rolle) && k.name.empty()) kindTexte(*v, *p, 0, gelesen);
  }
  std::sort(gelesen.begin(), gelesen.end());
  gelesen.erase(std::unique(gelesen.begin(), gelesen.end()), gelesen.end());
  werteLesen(*v, gelesen, frist);
}

}  // namespace pelkon
