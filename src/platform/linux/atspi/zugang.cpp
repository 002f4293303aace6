#include "platform/linux/atspi/zugang.h"

#include <atspi/atspi.h>
#include <gio/gio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include <unistd.h>

#include "platform/linux/atspi/intern.h"
#include "platform/linux/x11/fensterverwalter.h"
#include "platform/linux/linux.h"

// The backend's entry points: each takes the one lock and hands on to the pieces in atspi_*.cpp.
namespace pelkon {

using namespace atspi;

AtspiZugang::AtspiZugang(Fensterverwalter* fv) {
  if (!fv) {
    eigenerVerwalter_ = std::make_unique<X11Fensterverwalter>();
    fv = eigenerVerwalter_.get();
  }
  innen_ = std::make_unique<Innen>(fv);
  // The topmost window at a point tells whose element lies there.
  innen_->fensterSuche = [fv](Punkt p) { return fv->pidBei(p); };
}
AtspiZugang::~AtspiZugang() = default;

namespace {

// org.a11y.Status.IsEnabled on the session bus: the desktop's accessibility switch.
std::optional<bool> schalter(std::optional<bool> setzen) {
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return std::nullopt;
  GError* f = nullptr;
  GRef<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &f));
  if (f) {
    g_error_free(f);
    return std::nullopt;
  }
  GWert antwort;
  if (setzen) {
    antwort.reset(g_dbus_connection_call_sync(bus.get(), "org.a11y.Bus", "/org/a11y/bus",
                                              "org.freedesktop.DBus.Properties", "Set",
                                              g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled",
                                                            g_variant_new_boolean(*setzen)),
                                              nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &f));
  } else {
    antwort.reset(g_dbus_connection_call_sync(bus.get(), "org.a11y.Bus", "/org/a11y/bus",
                                              "org.freedesktop.DBus.Properties", "Get",
                                              g_variant_new("(ss)", "org.a11y.Status", "IsEnabled"),
                                              G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &f));
  }
  if (f) {
    g_error_free(f);
    return std::nullopt;
  }
  if (setzen) return setzen;
  GWert innen;
  {
    GVariant* v = nullptr;
    g_variant_get(antwort.get(), "(v)", &v);
    innen.reset(v);
  }
  if (!innen || !g_variant_is_of_type(innen.get(), G_VARIANT_TYPE_BOOLEAN)) return std::nullopt;
  return g_variant_get_boolean(innen.get()) != FALSE;
}

}  // namespace

bool AtspiZugang::vertraut() {
  std::lock_guard sperre(innen_->schloss);
  return schalter(std::nullopt).value_or(false) && innen_->verbinde();
}

void AtspiZugang::umVertrauenBitten() {
  std::lock_guard sperre(innen_->schloss);
  schalter(true);
}

Element AtspiZugang::anwendung(int32_t pid) {
  std::lock_guard sperre(innen_->schloss);
  if (!innen_->verbinde() || pid <= 0) return nullptr;
  Objekt a = innen_->anwendungVon(pid);
  if (!a) return nullptr;
  return neu(Art::echt, std::move(a));
}

void AtspiZugang::setzeZeitlimit(double sekunden) {
  std::lock_guard sperre(innen_->schloss);
  // Also the limit of the bulk reads; libatspi takes it once it is connected, and from its start on.
  grenze() = std::chrono::milliseconds(std::max<long>(1, std::lround(sekunden * 1000)));
  // A freshly started program gets no grace period, so one that hangs right after its start still costs
  // only the limit.
  if (innen_->verbinde()) atspi_set_timeout(static_cast<gint>(grenze().count()), 0);
}

int AtspiZugang::lies(const Element& el, Attribut a, Wert& wert) {
  std::vector<Wert> werte;
  int s = AtspiZugang::liesMehrere(el, {a}, werte);
  wert = werte.empty() ? Wert{} : werte[0];
  if (std::holds_alternative<AXFehler>(wert)) {
    s = std::get<AXFehler>(wert).code;
    wert = {};
  }
  if (s == status::ok && std::holds_alternative<std::monostate>(wert)) s = status::keinWert;
  return s;
}

int AtspiZugang::liesMehrere(const Element& el, const std::vector<Attribut>& attribute, std::vector<Wert>& werte) {
  std::lock_guard sperre(innen_->schloss);
  werte.clear();
  auto* e = alsAtspi(el);
  if (!e || !innen_->verbinde() || !Innen::loese(*e)) return status::ungueltigesElement;
  Lesung l(e->obj.get());
  // libatspi keeps answering roles of a program that has quit from its cache; only the state
  // set tells that the element is gone.
  if (e->obj && !l.zustaende()) return l.status();
  std::optional<Rollenwert> rolle;
  werte.reserve(attribute.size());
  for (Attribut a : attribute) werte.push_back(innen_->lies(l, *e, a, rolle));
  // A read that failed from its first call failed as a whole.
  if (l.aus() && std::all_of(werte.begin(), werte.end(), [](const Wert& w) {
        return std::holds_alternative<std::monostate>(w) || std::holds_alternative<AXFehler>(w);
      })) {
    werte.clear();
    return l.status();
  }
  return status::ok;
}


int AtspiZugang::setze(const Element& el, Attribut a, const Wert& wert) {
  std::lock_guard sperre(innen_->schloss);
  auto* e = alsAtspi(el);
  if (!innen_->verbinde() || !Innen::lebt(e)) return status::ungueltigesElement;
  return innen_->setze(*e, a, wert);
}

int AtspiZugang::fuehreAus(const Element& el, Handlung h) {
  std::lock_guard sperre(innen_->schloss);
  auto* e = alsAtspi(el);
  if (!innen_->verbinde() || !Innen::lebt(e)) return status::ungueltigesElement;
  return innen_->fuehreAus(*e, h);
}

Element AtspiZugang::elementBeiIn(int32_t pid, Punkt p) {
  std::lock_guard sperre(innen_->schloss);
  if (!innen_->verbinde()) return nullptr;
  Objekt a = innen_->anwendungVon(pid);
  if (!a) return nullptr;
  return innen_->beiIn(a.get(), p);
}

Element AtspiZugang::elementBei(Punkt p) {
  std::lock_guard sperre(innen_->schloss);
  if (!innen_->verbinde()) return nullptr;
  if (innen_->fensterSuche) {
    if (auto pid = innen_->fensterSuche(p)) return elementBeiIn(*pid, p);
    return nullptr;
  }
  for (auto& a : anwendungen())
    if (Element e = elementBeiIn(a.pid, p)) return e;
  return nullptr;
}

int AtspiZugang::pidVon(const Element& el, int32_t& pid) {
  std::lock_guard sperre(innen_->schloss);
  pid = 0;
  auto* e = alsAtspi(el);
  if (!e || !innen_->verbinde() || !Innen::loese(*e)) return status::ungueltigesElement;
  if (!e->obj) return status::fehler;
  GError* f = nullptr;
  guint p = atspi_accessible_get_process_id(e->obj.get(), &f);
  if (f) {
    GFehler halter(f);
    return status::ungueltigesElement;
  }
  pid = static_cast<int32_t>(p);
  return status::ok;
}

std::vector<AtspiZugang::Anwendung> AtspiZugang::anwendungen() {
  std::lock_guard sperre(innen_->schloss);
  std::vector<Anwendung> r;
  if (!innen_->verbinde()) return r;
  jedeAnwendung([&](Objekt& a, int32_t pid) {
    // A program that does not answer costs one time-out, then counts as not answering for a moment.
    Lesung l(a.get());
    r.push_back({pid, l.name().value_or("")});
    return false;
  });
  return r;
}

std::optional<AtspiZugang::Anwendung> AtspiZugang::aktivesFenster() {
  std::lock_guard sperre(innen_->schloss);
  std::optional<Anwendung> r;
  if (!innen_->verbinde()) return r;
  const int32_t selbst = static_cast<int32_t>(getpid());
  jedeAnwendung([&](Objekt& a, int32_t pid) {
    // The shell itself is a program on the bus too; its frames are not windows of anyone's.
    if (pid == selbst) return false;
    Lesung l(a.get());
    if (Element w = innen_->fokusFenster(l, true)) {
      Lesung wl(alsAtspi(w)->obj.get());
      r = Anwendung{pid, wl.name().value_or("")};
      return true;
    }
    return false;
  });
  return r;
}

std::string atspiName(int32_t pid) {
  std::lock_guard sperre(atspiSchloss());
  if (pid <= 0 || !atspiBereit()) return {};
  std::string name;
  jedeAnwendung([&](Objekt& a, int32_t p) {
    if (p != pid) return false;
    Lesung l(a.get());
    name = l.name().value_or("");
    return true;
  });
  return name;
}

}  // namespace pelkon
