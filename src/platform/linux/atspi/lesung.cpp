// One read of an object: its facts memoised, given up at the first call that fails or times out.
#include <atspi/atspi.h>

#include <chrono>
#include <map>
#include <string_view>

#include "platform/linux/atspi/intern.h"
#include "platform/linux/atspi/vorrat.h"

namespace pelkon::atspi {

// Reads roles, states, names, extents, text and children of accessible objects, from the
// snapshot's store where it has them and by a live AT-SPI call otherwise. Each live read is
// bracketed: aus() refuses or starts the clock, the call runs, ok() judges its error and duration.
// The first failure fixes the status and ends that Lesung. A time-out also marks the whole program
// in a process-wide map, so reads of its other objects give up at once for a while. The free
// functions read a second object on an outer Lesung's account.
bool zeitUeberschritten(const GError* f) {
  std::string_view m = f && f->message ? f->message : "";
  // The first letter is left off so that both "Timeout" and "timeout" match. A null error or
  // message became "" above and matches nothing.
  return m.find("NoReply") != std::string_view::npos || m.find("Did not receive a reply") != std::string_view::npos ||
         m.find("imeout") != std::string_view::npos || m.find("timed out") != std::string_view::npos;
}

namespace {

// Programs that let a call time out, and until when they count as not answering. libatspi
// makes two calls of some reads and reports some time-outs as empty answers, so without this a
// stopped program cost several time-outs per read instead of one for a whole snapshot.
std::map<std::string, std::chrono::steady_clock::time_point>& stumm() {
  static std::map<std::string, std::chrono::steady_clock::time_point> programme;
  return programme;
}
constexpr auto stummDauer = std::chrono::seconds(2);

}  // namespace

// Marking a program again restarts its period from now.
void markiereStumm(const std::string& bus) { stumm()[bus] = std::chrono::steady_clock::now() + stummDauer; }

bool istStumm(const std::string& bus) {
  auto it = stumm().find(bus);
  return it != stumm().end() && std::chrono::steady_clock::now() < it->second;
}

// Returned by reference so that a caller can assign it. The same value decides in ok() what counts
// as too slow and sets deadlines of the bulk reads.
std::chrono::milliseconds& grenze() {
  static std::chrono::milliseconds g{500};  // the messaging limit until a caller sets its own
  return g;
}

bool Lesung::aus() {
  if (aus_) return true;
  // ok() measures from here, so aus() has to come directly before a call; work done in between
  // would count towards the limit.
  letzter_ = std::chrono::steady_clock::now();
  auto it = stumm().find(busVon(o_));
  if (it == stumm().end()) return false;
  // An expired mark is dropped and the program is asked again; until then a read fails without any
  // call.
  if (letzter_ >= it->second) {
    stumm().erase(it);
    return false;
  }
  fehlschlag(status::kannNichtFertig);
  return true;
}

bool Lesung::ok(GError* f) {
  GFehler halter(f);
  auto jetzt = std::chrono::steady_clock::now();
  // Slowness counts as a time-out even without an error, as some calls report none. With the limit
  // at 500 ms, an empty answer after 510 ms fails the read and silences the program for two
  // seconds.
  bool zeit = (f && zeitUeberschritten(f)) || jetzt - letzter_ >= grenze();
  letzter_ = jetzt;
  if (!f && !zeit) return true;
  if (zeit) stumm()[busVon(o_)] = jetzt + stummDauer;
  // Only the first failure sets the status; later ones must not hide the cause.
  if (status_ == status::ok) status_ = zeit ? status::kannNichtFertig : status::ungueltigesElement;
  aus_ = true;
  return false;
}

void Lesung::fehlschlag(int s) {
  if (status_ == status::ok) status_ = s;
  aus_ = true;
}

std::optional<AtspiRole> Lesung::rolle() {
  if (!rolle_ && !aus()) {
    if (auto* k = imVorrat(o_)) return rolle_ = k->rolle;
    // The store may know just the role of an object: the bulk read asks for no more about children
    // it does not descend into.
    if (auto r = rolleImVorrat(o_)) return rolle_ = r;
    GError* f = nullptr;
    AtspiRole r = atspi_accessible_get_role(o_, &f);
    if (ok(f)) rolle_ = r;
  }
  return rolle_;
}

AtspiStateSet* Lesung::zustaende() {
  if (!zustaende_ && !aus()) {
    if (auto* k = imVorrat(o_)) {
      zustaende_.reset(atspi_state_set_new(nullptr));
      zustaende_->states = k->zustaende;
      return zustaende_.get();
    }
    zustaende_.reset(atspi_accessible_get_state_set(o_));
    // This call has no error parameter, so only its duration can show a time-out. That is tested
    // before the null check, or a time-out would be reported as an invalid element.
    if (!ok(nullptr)) {
      zustaende_.reset();
    } else if (!zustaende_ || atspi_state_set_contains(zustaende_.get(), ATSPI_STATE_DEFUNCT)) {
      zustaende_.reset();
      fehlschlag(status::ungueltigesElement);
    }
  }
  return zustaende_.get();
}

// Also false when the states could not be read; a caller drawing conclusions from a missing state
// has to check zustaende() first.
bool Lesung::hat(AtspiStateType s) {
  AtspiStateSet* z = zustaende();
  return z && atspi_state_set_contains(z, s);
}

std::optional<std::string> Lesung::name() {
  if (!name_ && !aus()) {
    if (auto* k = imVorrat(o_)) return name_ = k->name;
    GError* f = nullptr;
    gchar* t = atspi_accessible_get_name(o_, &f);
    // An empty optional means not read, "" means read and nameless. After a failure the text does
    // not reach ausGText, so it is freed here.
    if (ok(f)) name_ = ausGText(t);
    else g_free(t);
  }
  return name_;
}

std::optional<std::string> Lesung::beschreibung() {
  if (!beschreibung_ && !aus()) {
    if (auto* k = imVorrat(o_)) return beschreibung_ = k->beschreibung;
    GError* f = nullptr;
    gchar* t = atspi_accessible_get_description(o_, &f);
    if (ok(f)) beschreibung_ = ausGText(t);
    else g_free(t);
  }
  return beschreibung_;
}

std::optional<AtspiRect> Lesung::rahmen() {
  if (!rahmen_ && !aus()) {
    if (auto* v = imVorrat(o_)) {
      // A missing interface is an answer, not a failure: the read stays usable for other facts.
      if (!v->hat("org.a11y.atspi.Component")) return std::nullopt;
      // A stored element without extents falls through to the live call.
      if (v->rahmen) return rahmen_ = v->rahmen;
    } else if (auto* r = rahmenImVorrat(o_)) {
      return rahmen_ = *r;
    }
    GRef<AtspiComponent> k(atspi_accessible_get_component_iface(o_));
    if (!k) return std::nullopt;
    GError* f = nullptr;
    Rahmen r(atspi_component_get_extents(k.get(), ATSPI_COORD_TYPE_SCREEN, &f));
    if (ok(f) && r) rahmen_ = *r;
  }
  return rahmen_;
}

std::optional<std::string> Lesung::text() {
  if (!text_ && !aus()) {
    if (auto* v = imVorrat(o_)) {
      if (!v->hat("org.a11y.atspi.Text")) return std::nullopt;
      if (v->text) return text_ = v->text;
    }
    GRef<AtspiText> t(atspi_accessible_get_text_iface(o_));
    if (!t) return std::nullopt;
    GError* f = nullptr;
    gchar* s = atspi_text_get_text(t.get(), 0, -1, &f);
    if (!ok(f)) {
      g_free(s);
      return text_;
    }
    text_ = ausGText(s);
    // GTK 4.8 answers "" for an end of -1: ask again up to the character count.
    if (text_->empty()) {
      // If the count is 12, the text is asked for again from 0 to 12; if it is 0, "" stands. A
      // failure from here on also leaves "", and then the status tells the difference.
      int n = atspi_text_get_character_count(t.get(), &f);
      if (!ok(f)) return text_;
      if (n > 0) {
        s = atspi_text_get_text(t.get(), 0, n, &f);
        if (ok(f)) text_ = ausGText(s);
        else g_free(s);
      }
    }
  }
  return text_;
}

std::optional<int> Lesung::kinderZahl() {
  if (!kinderZahl_ && !aus()) {
    if (auto* k = imVorrat(o_); k && k->kinder) return kinderZahl_ = static_cast<int>(k->kinder->size());
    GError* f = nullptr;
    int n = atspi_accessible_get_child_count(o_, &f);
    if (ok(f)) {
      // Zero is a valid count and is memoised; a negative one ends the read.
      if (n < 0) fehlschlag(status::ungueltigesElement);
      else kinderZahl_ = n;
    }
  }
  return kinderZahl_;
}

Objekt Lesung::kind(int i) {
  if (aus()) return nullptr;
  if (auto* k = imVorrat(o_); k && k->kinder) {
    // With three children, index 3 gives nullptr without failing the read.
    if (i < 0 || static_cast<size_t>(i) >= k->kinder->size()) return nullptr;
    return objektBei(busVon(o_), (*k->kinder)[i]);
  }
  GError* f = nullptr;
  Objekt k(atspi_accessible_get_child_at_index(o_, i, &f));
  if (!ok(f)) return nullptr;
  return k;
}

std::optional<double> Lesung::zahl() {
  if (aus()) return std::nullopt;
  if (auto* v = imVorrat(o_)) {
    if (!v->hat("org.a11y.atspi.Value")) return std::nullopt;
    if (v->wert) return v->wert;
  }
  GRef<AtspiValue> v(atspi_accessible_get_value_iface(o_));
  if (!v) return std::nullopt;
  GError* f = nullptr;
  double d = atspi_value_get_current_value(v.get(), &f);
  if (!ok(f)) return std::nullopt;
  return d;
}

// Empty both for an object without actions and for a failed read; aus() afterwards tells them
// apart, as huelle does.
std::optional<int> Lesung::aktionen() {
  if (aus()) return std::nullopt;
  if (auto* v = imVorrat(o_)) {
    if (!v->hat("org.a11y.atspi.Action")) return std::nullopt;
    if (v->aktionen) return v->aktionen;
  }
  GRef<AtspiAction> a(atspi_accessible_get_action_iface(o_));
  if (!a) return std::nullopt;
  GError* f = nullptr;
  int n = atspi_action_get_n_actions(a.get(), &f);
  if (!ok(f)) return std::nullopt;
  return n;
}

GTabelle Lesung::attribute() {
  if (aus()) return nullptr;
  // The caller gets its own reference to the stored table, not a copy: releasing it leaves the
  // store intact, but changing it would change the store.
  if (auto* v = imVorrat(o_); v && v->attribute) return GTabelle(g_hash_table_ref(v->attribute.get()));
  GError* f = nullptr;
  GTabelle a(atspi_accessible_get_attributes(o_, &f));
  if (!ok(f)) return nullptr;
  return a;
}

std::optional<std::vector<Objekt>> Lesung::beschriftetVon() {
  if (aus()) return std::nullopt;
  std::vector<Objekt> ziele;
  if (auto* v = imVorrat(o_); v && v->beschriftet) {
    for (auto& p : *v->beschriftet) ziele.push_back(objektBei(busVon(o_), p));
    return ziele;
  }
  GError* f = nullptr;
  GFeld beziehungen(atspi_accessible_get_relation_set(o_, &f));
  // Empty means the relations could not be read; an empty list means nothing labels the object.
  if (!ok(f) || !beziehungen) return std::nullopt;
  for (guint i = 0; i < beziehungen->len; ++i) {
    // Taken over before the type test, so that skipped relations are released too.
    GRef<AtspiRelation> b(g_array_index(beziehungen.get(), AtspiRelation*, i));
    if (atspi_relation_get_relation_type(b.get()) == ATSPI_RELATION_LABELLED_BY &&
        atspi_relation_get_n_targets(b.get()) >= 1)
      ziele.emplace_back(atspi_relation_get_target(b.get(), 0));
  }
  return ziele;
}

// A failure here ends the outer read and, on a time-out, marks the outer object's program.
std::optional<std::string> nameVon(Lesung& aussen, AtspiAccessible* o) {
  if (aussen.aus()) return std::nullopt;
  if (auto* k = imVorrat(o)) return k->name;
  GError* f = nullptr;
  gchar* t = atspi_accessible_get_name(o, &f);
  if (!aussen.ok(f)) {
    g_free(t);
    return std::nullopt;
  }
  return ausGText(t);
}

Objekt ausgewaehltVon(Lesung& aussen, AtspiSelection* auswahl) {
  auto* o = reinterpret_cast<AtspiAccessible*>(auswahl);
  if (aussen.aus()) return nullptr;
  if (auto* k = imVorrat(o); k && k->ausgewaehlt) return objektBei(busVon(o), *k->ausgewaehlt);
  GError* f = nullptr;
  Objekt punkt(atspi_selection_get_selected_child(auswahl, 0, &f));
  if (!aussen.ok(f)) return nullptr;
  return punkt;
}

namespace {

std::optional<int> tabellenZahl(Lesung& aussen, AtspiTable* t, bool spalten) {
  auto* o = reinterpret_cast<AtspiAccessible*>(t);
  if (aussen.aus()) return std::nullopt;
  if (auto* k = imVorrat(o)) {
    // A size the store lacks falls through to the live call.
    if (auto& n = spalten ? k->spalten : k->zeilen) return n;
  }
  GError* f = nullptr;
  int n = spalten ? atspi_table_get_n_columns(t, &f) : atspi_table_get_n_rows(t, &f);
  if (!aussen.ok(f)) return std::nullopt;
  return n;
}

}  // namespace

std::optional<int> spaltenVon(Lesung& aussen, AtspiTable* t) { return tabellenZahl(aussen, t, true); }
std::optional<int> zeilenVon(Lesung& aussen, AtspiTable* t) { return tabellenZahl(aussen, t, false); }

Objekt zelleVon(Lesung& aussen, AtspiTable* t, int zeile, int spalte) {
  auto* o = reinterpret_cast<AtspiAccessible*>(t);
  if (aussen.aus()) return nullptr;
  // Kept to store the answer after the call. A failure returns before that, so only real answers
  // are remembered, including that a position has no cell.
  Knoten* k = imVorrat(o);
  if (k) {
    if (auto z = k->zellen.find({zeile, spalte}); z != k->zellen.end()) return objektBei(busVon(o), z->second);
  }
  GError* f = nullptr;
  Objekt z(atspi_table_get_accessible_at(t, zeile, spalte, &f));
  if (!aussen.ok(f)) return nullptr;
  // A row and its cells are looked up more than once in a snapshot (its frame, its name, its cells).
  if (k) k->zellen[{zeile, spalte}] = z ? pfadVon(z.get()) : std::string();
  return z;
}

std::optional<AtspiRole> rolleVon(Lesung& aussen, AtspiAccessible* o) {
  if (aussen.aus()) return std::nullopt;
  if (auto* k = imVorrat(o)) return k->rolle;
  if (auto r = rolleImVorrat(o)) return r;
  GError* f = nullptr;
  AtspiRole r = atspi_accessible_get_role(o, &f);
  if (!aussen.ok(f)) return std::nullopt;
  return r;
}

}  // namespace pelkon::atspi
