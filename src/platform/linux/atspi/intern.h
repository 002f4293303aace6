#pragma once
// What the files of the AT-SPI backend share: handles, the element type, one read, the backend's state.

#include <atspi/atspi.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/attributname.h"
#include "platform/fensterverwalter.h"
#include "platform/rolle.h"
#include "platform/linux/x11/fenster.h"
#include "platform/linux/atspi/ursprung.h"
#include "platform/linux/atspi/zugang.h"

namespace pelkon::atspi {

// ---- RAII for GLib and X11 handles ----

// A deleter calling `freigabe`; null handles are left alone.
template <auto freigabe>
struct Frei {
  template <class T>
  void operator()(T* p) const {
    if (p) freigabe(p);
  }
};
template <class T>
using GRef = std::unique_ptr<T, Frei<g_object_unref>>;
using Objekt = GRef<AtspiAccessible>;
using GText = std::unique_ptr<gchar, Frei<g_free>>;
using GFehler = std::unique_ptr<GError, Frei<g_error_free>>;
using GFeld = std::unique_ptr<GArray, Frei<g_array_unref>>;
using GTabelle = std::unique_ptr<GHashTable, Frei<g_hash_table_unref>>;
using GWert = std::unique_ptr<GVariant, Frei<g_variant_unref>>;
using Rahmen = std::unique_ptr<AtspiRect, Frei<g_free>>;

inline Objekt geteilt(AtspiAccessible* o) {
  if (o) g_object_ref(o);
  return Objekt(o);
}

inline std::string ausGText(gchar* t) {
  GText halter(t);
  return t ? std::string(t) : std::string();
}

bool zeitUeberschritten(const GError* f);

constexpr int kVerborgen = -2147483647;  // hidden elements report INT_MIN origins

// ---- Elements ----

// What an element handle stands for: a real object, or a piece of the bridged shape.
enum class Art {
  echt,     // the object as it is
  eintrag,  // a GTK menu object in its role as menu bar item or submenu entry
  menue,    // the same GTK menu object in its role as the menu holding the items
  leer,     // the empty first menu bar entry (where the system menu would be)
  zeile,    // a row of a table whose cells sit directly under it
  zelle,    // a cell of such a row, looked up only once it is read
};

class AtspiElement : public ElementKern {
 public:
  AtspiElement(Art a, Objekt o, int z = -1) : art(a), obj(std::move(o)), zeile(z) {}
  Art art;
  Objekt obj;     // for a row: the table
  int zeile = -1;  // for a row: its index
  bool inLeiste = false;  // for an entry: directly in the menu bar
  Objekt fenster;  // the window it was reached through, when known (GTK 4 extents need it)
  // Rows and cells: the column, the table's column count and its frame.
  int spalte = -1;
  int spalten = 0;
  int ersteSpalte = 0;  // the first column on screen (spreadsheets scroll sideways)
  std::optional<Rechteck> tabelle;
  // Inside a GTK 4 popover: what turns its window-relative extents into screen points.
  std::optional<Punkt> aufklappVersatz;
  // Below a root pane that reports itself away from where its box shows it (LibreOffice's,
  // without the native menu bar above it): what its places and its descendants' are off by.
  Punkt wurzelVersatz{};
  // The name of the nearest plain box (panel, filler) it was reached through and how many levels
  // up; the description of the box right around it. Toolkits name a field's or button's box, not
  // it (LibreOffice's parents, asked upwards, are other objects than the walk came through).
  std::string huelle;
  int huellenTiefe = 0;
  std::string elternBeschreibung;
  // A combo box's entry, which holds its text and takes its keys; looked up once.
  bool feldGesucht = false;
  Objekt feld;
};

inline std::shared_ptr<AtspiElement> neu(Art a, Objekt o, int zeile = -1) {
  return std::make_shared<AtspiElement>(a, std::move(o), zeile);
}

// An element reached from another: it lies in the same window.
inline std::shared_ptr<AtspiElement> kindVon(const AtspiElement& eltern, Art a, Objekt o, int zeile = -1) {
  auto k = neu(a, std::move(o), zeile);
  if (eltern.fenster) k->fenster = geteilt(eltern.fenster.get());
  k->aufklappVersatz = eltern.aufklappVersatz;
  k->wurzelVersatz = eltern.wurzelVersatz;
  return k;
}

inline AtspiElement* alsAtspi(const Element& el) { return dynamic_cast<AtspiElement*>(el.get()); }

bool istFensterRolle(AtspiRole r);
// Trims white space at both ends; menu items carry padding blanks.
std::string getrimmt(std::string_view s);
// A name as a reader would say it: markup, doubled labels, class and icon names removed.
std::string klarerName(std::string_view roh, bool gtk4);

// ---- Where windows stand (the extents of GTK 4, and of every program on Wayland, are relative to them) ----

class Lage {
 public:
  explicit Lage(Fensterverwalter* fv) : fv_(fv) {}
  // The window of `pid` titled `titel` (or its only one).
  std::optional<Fensterinfo> fenster(int32_t pid, const std::string& titel);
  // Whether the process has a window of its own on the compositor (its extents are window-relative);
  // none when no window of it is known.
  std::optional<bool> wayland(int32_t pid);
  // The screen position of a shown X11 pop-up window (override-redirect) of `pid` of this size.
  std::optional<Punkt> aufklapper(int32_t pid, int breite, int hoehe);
  // The frames of all shown pop-up windows of `pid`.
  std::vector<Rechteck> aufklapper(int32_t pid);
  // The window of `pid` the user sees in front: the active one when it is the process's, else its
  // topmost (a dialog stands above the window it belongs to).
  std::optional<Fensterinfo> vorne(int32_t pid);
  // While held (for a snapshot), windows and pop-ups are looked up once for the holding thread: a
  // snapshot asks for them several times within a few milliseconds. Other threads keep asking afresh.
  void halte(bool an);

 private:
  bool gehalten() const { return halten_ && halter_ == std::this_thread::get_id(); }
  std::vector<Fensterinfo> alle();
  Fensterverwalter* fv_;
  bool versucht_ = false;
  x11::Verbindung anzeige_;
  bool halten_ = false;
  std::thread::id halter_;
  std::optional<std::vector<Fensterinfo>> gehalten_;
  std::map<int32_t, std::vector<Rechteck>> gehalteneAufklapper_;
};

inline std::string busVon(AtspiAccessible* o) {
  auto* obj = reinterpret_cast<AtspiObject*>(o);
  return obj && obj->app && obj->app->bus_name ? obj->app->bus_name : "";
}

// The per-call limit in force (the read limit until a snapshot sets one).
std::chrono::milliseconds& grenze();

// ---- One read: memoised facts of one object; the first failed call ends the read ----

class Lesung {
 public:
  explicit Lesung(AtspiAccessible* o) : o_(o) {}
  AtspiAccessible* objekt() const { return o_; }

  // Whether the read has given up; a program that did not answer a moment ago is not asked.
  bool aus();
  int status() const { return status_; }

  // Takes the outcome of one call. libatspi answers many time-outs with an empty value and no
  // error, so a call that took as long as the limit counts as timed out whatever it returned.
  bool ok(GError* f);
  void fehlschlag(int s);

  std::optional<AtspiRole> rolle();
  // The state set; nullptr once the object is gone.
  AtspiStateSet* zustaende();
  bool hat(AtspiStateType s);
  std::optional<std::string> name();
  std::optional<std::string> beschreibung();
  // Extents in the toolkit's own coordinates (screen, or window for GTK 4).
  std::optional<AtspiRect> rahmen();
  std::optional<std::string> text();
  std::optional<int> kinderZahl();
  Objekt kind(int i);
  // The current value of the Value interface.
  std::optional<double> zahl();
  // How many actions it offers; none without the Action interface.
  std::optional<int> aktionen();
  // The object attributes (a new reference), or null.
  GTabelle attribute();
  // The first target of each labelled-by relation, in order.
  std::optional<std::vector<Objekt>> beschriftetVon();

 private:
  AtspiAccessible* o_;
  bool aus_ = false;
  int status_ = status::ok;
  std::chrono::steady_clock::time_point letzter_ = std::chrono::steady_clock::now();
  std::optional<AtspiRole> rolle_;
  GRef<AtspiStateSet> zustaende_;
  std::optional<std::string> name_, beschreibung_, text_;
  std::optional<AtspiRect> rahmen_;
  std::optional<int> kinderZahl_;
};

// Role and name of another object, read as part of an outer read (shares its give-up).
std::optional<AtspiRole> rolleVon(Lesung& aussen, AtspiAccessible* o);
std::optional<std::string> nameVon(Lesung& aussen, AtspiAccessible* o);
// Selected child (of a selection container), and table counts and cells of another object, read
// as part of an outer read; from the snapshot's store where it has them.
Objekt ausgewaehltVon(Lesung& aussen, AtspiSelection* auswahl);
std::optional<int> spaltenVon(Lesung& aussen, AtspiTable* t);
std::optional<int> zeilenVon(Lesung& aussen, AtspiTable* t);
Objekt zelleVon(Lesung& aussen, AtspiTable* t, int zeile, int spalte);

// The process of an object's program, as atspi_accessible_get_process_id tells it. A bus name is
// never handed to another process, so the bus daemon is asked once per program.
guint prozessVon(AtspiAccessible* o, GError** fehler);
// Whether libatspi has its bus; call with the lock held.
bool atspiBereit();
// Calls `tue` with every program on the desktop and its pid until it returns true.
void jedeAnwendung(const std::function<bool(Objekt&, int32_t)>& tue);
// libatspi is neither thread-safe nor per instance: one lock for every use of it.
std::recursive_mutex& atspiSchloss();

}  // namespace pelkon::atspi

namespace pelkon {

// ---- The backend ----

struct AtspiZugang::Innen {
  std::recursive_mutex& schloss = atspi::atspiSchloss();
  bool versucht = false, bereit = false;
  explicit Innen(Fensterverwalter* fv) : lage(fv) {}
  atspi::Lage lage;
  FensterSuche fensterSuche;
  // Per program (bus name): its toolkit, and whether its extents are window-relative (GTK 4, Wayland).
  std::map<std::string, Werkzeug> werkzeuge;
  std::map<std::string, bool> fensterRelativ;
  struct Versatz {
    Punkt p;
    std::chrono::steady_clock::time_point stand;
  };
  std::map<std::string, Versatz> versatz;  // by bus name and window title

  // atspi_bus.cpp
  bool verbinde();
  atspi::Objekt anwendungVon(int32_t pid);

  // atspi_lage.cpp
  bool istGtk4(atspi::Lesung& l, AtspiAccessible* o);
  std::optional<Werkzeug> werkzeug(atspi::Lesung& l, AtspiAccessible* o);
  bool istRelativ(atspi::Lesung& l, AtspiAccessible* o);
  atspi::Objekt fensterVon(atspi::Lesung& l, AtspiAccessible* o);
  Punkt versatzVon(atspi::Lesung& l, AtspiAccessible* o, AtspiAccessible* bekannt);
  std::optional<Rechteck> bildschirmRahmen(atspi::Lesung& l, AtspiAccessible* o, AtspiAccessible* fenster,
                                           const std::optional<Punkt>& aufklappVersatz = std::nullopt,
                                           Punkt wurzelVersatz = {});
  std::optional<Punkt> aufklappVersatz(atspi::Lesung& l, AtspiAccessible* o);
  Element tiefstesBei(AtspiAccessible* wurzel, Punkt p);
  Element beiIn(AtspiAccessible* app, Punkt p);

  // atspi_rollen.cpp
  Rollenwert rolle(atspi::Lesung& l, atspi::AtspiElement& e);
  bool kombiEditierbar(atspi::Lesung& l, atspi::AtspiElement& e);
  bool huelle(atspi::Lesung& l, atspi::AtspiElement& e);
  bool beschriftetSichSelbst(atspi::Lesung& l, atspi::AtspiElement& e);
  bool traegtSeinenText(atspi::Lesung& l, atspi::AtspiElement& e);
  void verschobeneWurzel(atspi::Lesung& l, atspi::AtspiElement& eltern, atspi::AtspiElement& wurzel);
  AtspiAccessible* kombiFeld(atspi::Lesung& l, atspi::AtspiElement& e);
  std::shared_ptr<atspi::AtspiElement> alsKombiFeld(atspi::Lesung& l, atspi::AtspiElement& e);

  // atspi_formen.cpp
  bool zellenDirekt(atspi::Lesung& l, AtspiAccessible* o);
  std::vector<Element> kinder(atspi::Lesung& l, atspi::AtspiElement& e);
  std::vector<Element> zeilen(atspi::Lesung& l, atspi::AtspiElement& e);
  int ersteSichtbareZeile(atspi::Lesung& l, AtspiTable* t, const Rechteck& rahmen, int reihen);
  bool istBlatt(atspi::Lesung& l);
  std::vector<Element> blattZeilen(atspi::Lesung& l, atspi::AtspiElement& e);
  std::vector<Element> zellen(atspi::Lesung&, atspi::AtspiElement& e);
  std::optional<Rechteck> zeilenRahmen(atspi::Lesung& l, atspi::AtspiElement& e);
  static bool lebt(atspi::AtspiElement* e);
  static bool loese(atspi::AtspiElement& e);

  // atspi_fenster.cpp
  std::vector<Element> fensterListe(atspi::Lesung& l);
  Element fokusFenster(atspi::Lesung& l, bool nurAktiv);
  Element vorderstes(atspi::Lesung& l, const std::vector<Element>& liste);
  atspi::Objekt sucheRolle(atspi::Lesung& l, AtspiAccessible* wurzel, AtspiRole gesucht, int tiefe);
  Element menueLeiste(atspi::Lesung& l, atspi::AtspiElement& e);
  Element fokusElement(atspi::Lesung& l, atspi::AtspiElement& e);
  Element alsFeld(atspi::Lesung& l, atspi::Objekt o, const Element& fenster);

  // atspi_attribute.cpp
  Wert wert(atspi::Lesung& l, atspi::AtspiElement& e, Rolle rolle);
  Wert titel(atspi::Lesung& l, atspi::AtspiElement& e, Rolle rolle);
  std::string nebenText(atspi::Lesung& l, atspi::AtspiElement& e);
  std::string gewaehlt(atspi::Lesung& l, atspi::AtspiElement& e);
  bool nichtGezeigt(atspi::Lesung& l, atspi::AtspiElement& e);
  Wert lies(atspi::Lesung& l, atspi::AtspiElement& e, Attribut a, std::optional<Rollenwert>& rolleMemo);

  // atspi_handeln.cpp
  int setze(atspi::AtspiElement& e, Attribut a, const Wert& w);
  int waehle(atspi::AtspiElement& e);
  int fuehreAus(atspi::AtspiElement& e, Handlung h);
};

}  // namespace pelkon
