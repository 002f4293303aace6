#include "platform/linux/zugang_atspi.h"

#include <atspi/atspi.h>
#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>
#include <sys/stat.h>

#include "platform/linux/fenster_x11.h"
#include "platform/linux/linux.h"

namespace pelkon {
namespace {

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

Objekt geteilt(AtspiAccessible* o) {
  if (o) g_object_ref(o);
  return Objekt(o);
}

std::string ausGText(gchar* t) {
  GText halter(t);
  return t ? std::string(t) : std::string();
}

// Trims white space at both ends; menu items carry padding blanks.
std::string getrimmt(std::string_view s) {
  auto leer = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  size_t a = 0, b = s.size();
  while (a < b && leer(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && leer(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

// GTK falls back to the widget's class name when a widget has no label ("GtkMenuButton",
// "AdwGizmo"); such a name says nothing to a reader, so it counts as no name. GTK 4 also uses
// the application's own class names ("HistoryView"): for GTK 4 every bare CamelCase identifier
// counts, elsewhere only the toolkit prefixes.
bool istKlassenName(std::string_view n, bool gtk4) {
  if (n.empty()) return false;
  for (char c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  for (std::string_view p : {"Gtk", "Adw", "Gdk", "Gsk"})
    if (n.size() > p.size() && n.starts_with(p) && std::isupper(static_cast<unsigned char>(n[p.size()])))
      return true;
  if (!gtk4 || !std::isupper(static_cast<unsigned char>(n[0]))) return false;
  int buckel = 0;
  bool klein = false;
  for (size_t i = 1; i < n.size(); ++i) {
    auto c = static_cast<unsigned char>(n[i]);
    if (std::islower(c)) klein = true;
    if (std::isupper(c) && klein) ++buckel;
  }
  return buckel >= 1 && klein;
}

bool zeitUeberschritten(const GError* f) {
  std::string_view m = f && f->message ? f->message : "";
  return m.find("NoReply") != std::string_view::npos || m.find("Did not receive a reply") != std::string_view::npos ||
         m.find("imeout") != std::string_view::npos || m.find("timed out") != std::string_view::npos;
}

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
  std::optional<Rechteck> tabelle;
};

std::shared_ptr<AtspiElement> neu(Art a, Objekt o, int zeile = -1) {
  return std::make_shared<AtspiElement>(a, std::move(o), zeile);
}

// An element reached from another: it lies in the same window.
std::shared_ptr<AtspiElement> kindVon(const AtspiElement& eltern, Art a, Objekt o, int zeile = -1) {
  auto k = neu(a, std::move(o), zeile);
  if (eltern.fenster) k->fenster = geteilt(eltern.fenster.get());
  return k;
}

AtspiElement* alsAtspi(const Element& el) { return dynamic_cast<AtspiElement*>(el.get()); }

bool istFensterRolle(AtspiRole r) {
  switch (r) {
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_ALERT:
    case ATSPI_ROLE_FILE_CHOOSER:
    case ATSPI_ROLE_COLOR_CHOOSER:
    case ATSPI_ROLE_FONT_CHOOSER:
      return true;
    default:
      return false;
  }
}

bool istTextRolle(const std::string& r) {
  return r == "AXTextField" || r == "AXTextArea" || r == "AXComboBox" || r == "AXSearchField";
}

// ---- X11: where a GTK 4 window stands (its extents are relative to it) ----

class X11Lage {
 public:
  // The screen position of the content origin of the window of `pid` titled `titel`.
  std::optional<Punkt> ursprung(int32_t pid, const std::string& titel) {
    if (!versucht_) {
      versucht_ = true;
      if (std::getenv("DISPLAY")) anzeige_ = x11::verbinde();
    }
    Display* d = anzeige_.get();
    if (!d) return std::nullopt;
    std::vector<Window> kandidaten;
    Window passend = 0;
    for (Window w : x11::stapel(d)) {
      if (x11::pidVon(d, w) != pid) continue;
      kandidaten.push_back(w);
      if (!passend && x11::text(d, w, "_NET_WM_NAME") == titel) passend = w;
    }
    if (!passend && kandidaten.size() == 1) passend = kandidaten[0];
    if (!passend) return std::nullopt;
    int x = 0, y = 0;
    Window kind = 0;
    if (!XTranslateCoordinates(d, passend, DefaultRootWindow(d), 0, 0, &x, &y, &kind)) return std::nullopt;
    // Client-side decorations draw a shadow margin inside the X window.
    auto rand = x11::zahlen(d, passend, "_GTK_FRAME_EXTENTS");
    if (rand.size() == 4) {
      x += static_cast<int>(rand[0]);
      y += static_cast<int>(rand[2]);
    }
    return Punkt{static_cast<double>(x), static_cast<double>(y)};
  }

 private:
  bool versucht_ = false;
  x11::Verbindung anzeige_;
};

std::string busVon(AtspiAccessible* o) {
  auto* obj = reinterpret_cast<AtspiObject*>(o);
  return obj && obj->app && obj->app->bus_name ? obj->app->bus_name : "";
}

// Programs that let a call time out, and until when they count as not answering. libatspi
// makes two calls of some reads and reports some time-outs as empty answers, so without this a
// stopped program cost several time-outs per read instead of one for a whole snapshot.
std::map<std::string, std::chrono::steady_clock::time_point>& stumm() {
  static std::map<std::string, std::chrono::steady_clock::time_point> programme;
  return programme;
}
constexpr auto stummDauer = std::chrono::seconds(2);

// The per-call limit in force (libatspi's own default until one is set).
std::chrono::milliseconds& grenze() {
  static std::chrono::milliseconds g{800};
  return g;
}

// ---- One read: memoised facts of one object; the first failed call ends the read ----

class Lesung {
 public:
  explicit Lesung(AtspiAccessible* o) : o_(o) {}

  // Whether the read has given up; a program that did not answer a moment ago is not asked.
  bool aus() {
    if (aus_) return true;
    letzter_ = std::chrono::steady_clock::now();
    auto it = stumm().find(busVon(o_));
    if (it == stumm().end()) return false;
    if (letzter_ >= it->second) {
      stumm().erase(it);
      return false;
    }
    fehlschlag(status::kannNichtFertig);
    return true;
  }
  int status() const { return status_; }

  // Takes the outcome of one call. libatspi answers many time-outs with an empty value and no
  // error, so a call that took as long as the limit counts as timed out whatever it returned.
  bool ok(GError* f) {
    GFehler halter(f);
    auto jetzt = std::chrono::steady_clock::now();
    bool zeit = (f && zeitUeberschritten(f)) || jetzt - letzter_ >= grenze() * 9 / 10;
    letzter_ = jetzt;
    if (!f && !zeit) return true;
    if (zeit) stumm()[busVon(o_)] = jetzt + stummDauer;
    if (status_ == status::ok) status_ = zeit ? status::kannNichtFertig : status::ungueltigesElement;
    aus_ = true;
    return false;
  }
  void fehlschlag(int s) {
    if (status_ == status::ok) status_ = s;
    aus_ = true;
  }

  std::optional<AtspiRole> rolle() {
    if (!rolle_ && !aus()) {
      GError* f = nullptr;
      AtspiRole r = atspi_accessible_get_role(o_, &f);
      if (ok(f)) rolle_ = r;
    }
    return rolle_;
  }
  // The state set; nullptr once the object is gone.
  AtspiStateSet* zustaende() {
    if (!zustaende_ && !aus()) {
      zustaende_.reset(atspi_accessible_get_state_set(o_));
      if (!ok(nullptr)) {
        zustaende_.reset();
      } else if (!zustaende_ || atspi_state_set_contains(zustaende_.get(), ATSPI_STATE_DEFUNCT)) {
        zustaende_.reset();
        fehlschlag(status::ungueltigesElement);
      }
    }
    return zustaende_.get();
  }
  bool hat(AtspiStateType s) {
    AtspiStateSet* z = zustaende();
    return z && atspi_state_set_contains(z, s);
  }
  std::optional<std::string> name() {
    if (!name_ && !aus()) {
      GError* f = nullptr;
      gchar* t = atspi_accessible_get_name(o_, &f);
      if (ok(f)) name_ = ausGText(t);
      else g_free(t);
    }
    return name_;
  }
  std::optional<std::string> beschreibung() {
    if (!beschreibung_ && !aus()) {
      GError* f = nullptr;
      gchar* t = atspi_accessible_get_description(o_, &f);
      if (ok(f)) beschreibung_ = ausGText(t);
      else g_free(t);
    }
    return beschreibung_;
  }
  // Extents in the toolkit's own coordinates (screen, or window for GTK 4).
  std::optional<AtspiRect> rahmen() {
    if (!rahmen_ && !aus()) {
      GRef<AtspiComponent> k(atspi_accessible_get_component_iface(o_));
      if (!k) return std::nullopt;
      GError* f = nullptr;
      Rahmen r(atspi_component_get_extents(k.get(), ATSPI_COORD_TYPE_SCREEN, &f));
      if (ok(f) && r) rahmen_ = *r;
    }
    return rahmen_;
  }
  std::optional<std::string> text() {
    if (!text_ && !aus()) {
      GRef<AtspiText> t(atspi_accessible_get_text_iface(o_));
      if (!t) return std::nullopt;
      GError* f = nullptr;
      gchar* s = atspi_text_get_text(t.get(), 0, -1, &f);
      if (ok(f)) text_ = ausGText(s);
      else g_free(s);
    }
    return text_;
  }
  std::optional<int> kinderZahl() {
    if (!kinderZahl_ && !aus()) {
      GError* f = nullptr;
      int n = atspi_accessible_get_child_count(o_, &f);
      if (ok(f)) {
        if (n < 0) fehlschlag(status::ungueltigesElement);
        else kinderZahl_ = n;
      }
    }
    return kinderZahl_;
  }
  Objekt kind(int i) {
    if (aus()) return nullptr;
    GError* f = nullptr;
    Objekt k(atspi_accessible_get_child_at_index(o_, i, &f));
    if (!ok(f)) return nullptr;
    return k;
  }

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

// The status of a call that wants to change something: its error, else whether it did.
// `f` is taken by reference so that it is read after the call in the other argument set it.
int ergebnis(GError*& f, bool ok) {
  GFehler halter(std::exchange(f, nullptr));
  if (halter) return zeitUeberschritten(halter.get()) ? status::kannNichtFertig : status::ungueltigesElement;
  return ok ? status::ok : status::fehler;
}

// Role of another object, read as part of an outer read (shares its give-up).
std::optional<AtspiRole> rolleVon(Lesung& aussen, AtspiAccessible* o) {
  if (aussen.aus()) return std::nullopt;
  GError* f = nullptr;
  AtspiRole r = atspi_accessible_get_role(o, &f);
  if (!aussen.ok(f)) return std::nullopt;
  return r;
}

// UTF-16 code units → character (code point) offset in a UTF-8 text.
int zeichenBei(const std::string& utf8, int64_t einheiten) {
  int zeichen = 0;
  int64_t gezaehlt = 0;
  for (size_t i = 0; i < utf8.size() && gezaehlt < einheiten;) {
    auto c = static_cast<unsigned char>(utf8[i]);
    size_t laenge = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    gezaehlt += laenge == 4 ? 2 : 1;
    i += laenge;
    ++zeichen;
  }
  return zeichen;
}

// Character offset → UTF-16 code units.
int64_t einheitenBei(const std::string& utf8, int zeichen) {
  int64_t einheiten = 0;
  int gezaehlt = 0;
  for (size_t i = 0; i < utf8.size() && gezaehlt < zeichen; ++gezaehlt) {
    auto c = static_cast<unsigned char>(utf8[i]);
    size_t laenge = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    einheiten += laenge == 4 ? 2 : 1;
    i += laenge;
  }
  return einheiten;
}

// Whether libatspi has its bus; call with the lock held. The bus is only tried where a session bus
// exists: libdbus would otherwise start one of its own on the display and leave it behind. The
// first outcome holds for the process: after a failed start libatspi ends the process on any call.
bool atspiBereit() {
  static std::optional<bool> bereit;
  if (bereit) return *bereit;
  bool sitzung = std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr || std::getenv("AT_SPI_BUS_ADDRESS") != nullptr;
  if (!sitzung) {
    if (const char* lauf = std::getenv("XDG_RUNTIME_DIR")) {
      struct stat st {};
      sitzung = ::stat((std::string(lauf) + "/bus").c_str(), &st) == 0;
    }
  }
  if (!sitzung) return false;
  int r = atspi_init();
  // Already started (by a test's own checks, say): usable only if that start found the bus.
  bereit = r == 0 || (r == 1 && atspi_get_a11y_bus() != nullptr);
  return *bereit;
}

// Calls `tue` with every program on the desktop and its pid until it returns true.
void jedeAnwendung(const std::function<bool(Objekt&, int32_t)>& tue) {
  Objekt desktop(atspi_get_desktop(0));
  if (!desktop) return;
  GError* f = nullptr;
  int n = atspi_accessible_get_child_count(desktop.get(), &f);
  if (f) {
    g_error_free(f);
    return;
  }
  for (int i = 0; i < n; ++i) {
    Objekt a(atspi_accessible_get_child_at_index(desktop.get(), i, &f));
    if (f || !a) {
      g_clear_error(&f);
      continue;
    }
    // The bus daemon answers this, not the program: a hung program costs nothing here.
    guint p = atspi_accessible_get_process_id(a.get(), &f);
    if (f) {
      g_clear_error(&f);
      continue;
    }
    if (tue(a, static_cast<int32_t>(p))) return;
  }
}

// libatspi is neither thread-safe nor per instance: one lock for every use of it.
std::recursive_mutex& atspiSchloss() {
  static std::recursive_mutex m;
  return m;
}

}  // namespace

// ---- The backend ----

struct AtspiZugang::Innen {
  std::recursive_mutex& schloss = atspiSchloss();
  bool versucht = false, bereit = false;
  X11Lage lage;
  FensterSuche fensterSuche;
  // Per program (bus name): whether its extents are window-relative (GTK 4).
  std::map<std::string, bool> fensterRelativ;
  struct Versatz {
    Punkt p;
    std::chrono::steady_clock::time_point stand;
  };
  std::map<std::string, Versatz> versatz;  // by bus name and window title

  bool verbinde() {
    if (versucht) return bereit;
    versucht = true;
    bereit = atspiBereit();
    return bereit;
  }

  bool istGtk4(Lesung& l, AtspiAccessible* o) {
    auto* obj = reinterpret_cast<AtspiObject*>(o);
    if (!obj || !obj->app || !obj->app->root) return false;
    std::string bus = busVon(o);
    auto it = fensterRelativ.find(bus);
    if (it != fensterRelativ.end()) return it->second;
    if (l.aus()) return false;
    GError* f = nullptr;
    GText name(atspi_accessible_get_toolkit_name(obj->app->root, &f));
    if (!l.ok(f)) return false;
    GText version(atspi_accessible_get_toolkit_version(obj->app->root, &f));
    if (!l.ok(f)) return false;
    bool gtk4 = name && std::string_view(name.get()) == "GTK" && version && version.get()[0] == '4';
    fensterRelativ[bus] = gtk4;
    return gtk4;
  }

  // The frame an object belongs to (walking up), for window-relative extents.
  Objekt fensterVon(Lesung& l, AtspiAccessible* o) {
    Objekt jetzt = geteilt(o);
    for (int i = 0; i < 64 && jetzt && !l.aus(); ++i) {
      auto r = rolleVon(l, jetzt.get());
      if (r && istFensterRolle(*r)) return jetzt;
      GError* f = nullptr;
      Objekt oben(atspi_accessible_get_parent(jetzt.get(), &f));
      if (!l.ok(f) || !oben) return nullptr;
      if (rolleVon(l, oben.get()) == ATSPI_ROLE_APPLICATION) return jetzt;
      jetzt = std::move(oben);
    }
    return nullptr;
  }

  // Where the window-relative origin of a GTK 4 object lies on the screen; `bekannt` is its
  // window when the caller knows it.
  Punkt versatzVon(Lesung& l, AtspiAccessible* o, AtspiAccessible* bekannt) {
    Objekt fenster = bekannt ? geteilt(bekannt) : fensterVon(l, o);
    if (!fenster || l.aus()) return {};
    auto* obj = reinterpret_cast<AtspiObject*>(fenster.get());
    std::string schluessel = busVon(fenster.get()) + (obj->path ? obj->path : "");
    auto jetzt = std::chrono::steady_clock::now();
    auto it = versatz.find(schluessel);
    // Windows move rarely; one lookup serves a whole snapshot.
    if (it != versatz.end() && jetzt - it->second.stand < std::chrono::milliseconds(500)) return it->second.p;
    GError* f = nullptr;
    std::string titel = ausGText(atspi_accessible_get_name(fenster.get(), &f));
    if (!l.ok(f)) return {};
    guint pid = atspi_accessible_get_process_id(fenster.get(), &f);
    if (!l.ok(f)) return {};
    Punkt p = lage.ursprung(static_cast<int32_t>(pid), titel).value_or(Punkt{});
    versatz[schluessel] = {p, jetzt};
    return p;
  }

  // Extents in screen coordinates; hidden elements keep their INT_MIN origin.
  std::optional<Rechteck> bildschirmRahmen(Lesung& l, AtspiAccessible* o, AtspiAccessible* fenster) {
    auto r = l.rahmen();
    if (!r) return std::nullopt;
    Rechteck e{static_cast<double>(r->x), static_cast<double>(r->y), static_cast<double>(r->width),
               static_cast<double>(r->height)};
    if (r->x > kVerborgen && r->y > kVerborgen && istGtk4(l, o)) {
      Punkt v = versatzVon(l, o, fenster);
      e.x += v.x;
      e.y += v.y;
    }
    return e;
  }

  // Whether a table lists its cells directly (GTK 3 tree views) and so needs rows built.
  bool zellenDirekt(Lesung& l, AtspiAccessible* o) {
    auto r = l.rolle();
    if (!r || (*r != ATSPI_ROLE_TABLE && *r != ATSPI_ROLE_TREE_TABLE)) return false;
    GRef<AtspiTable> t(atspi_accessible_get_table_iface(o));
    if (!t) return false;
    auto n = l.kinderZahl();
    if (!n || *n == 0) return false;
    Objekt letztes = l.kind(*n - 1);
    return letztes && rolleVon(l, letztes.get()) == ATSPI_ROLE_TABLE_CELL;
  }

  std::string axRolle(Lesung& l, AtspiElement& e) {
    switch (e.art) {
      case Art::leer:
        return "AXMenuBarItem";
      case Art::eintrag:
        return e.inLeiste ? "AXMenuBarItem" : "AXMenuItem";
      case Art::menue:
        return "AXMenu";
      case Art::zeile:
        return "AXRow";
      case Art::echt:
      case Art::zelle:  // resolved before any read
        break;
    }
    auto r = l.rolle();
    if (!r) return "";
    switch (*r) {
      case ATSPI_ROLE_PUSH_BUTTON:
        return "AXButton";
      case ATSPI_ROLE_TOGGLE_BUTTON:
        return l.hat(ATSPI_STATE_EXPANDABLE) ? "AXDisclosureTriangle" : "AXCheckBox";
      case ATSPI_ROLE_CHECK_BOX:
        return "AXCheckBox";
      case ATSPI_ROLE_RADIO_BUTTON:
        return "AXRadioButton";
      case ATSPI_ROLE_ENTRY:
      case ATSPI_ROLE_PASSWORD_TEXT:
        return "AXTextField";
      case ATSPI_ROLE_TEXT:
        return l.hat(ATSPI_STATE_MULTI_LINE) ? "AXTextArea" : "AXTextField";
      case ATSPI_ROLE_DOCUMENT_TEXT:
      case ATSPI_ROLE_DOCUMENT_EMAIL:
        return "AXTextArea";
      case ATSPI_ROLE_DOCUMENT_WEB:
      case ATSPI_ROLE_DOCUMENT_FRAME:
        return "AXWebArea";
      case ATSPI_ROLE_COMBO_BOX:
        return kombiEditierbar(l, e) ? "AXComboBox" : "AXPopUpButton";
      case ATSPI_ROLE_PUSH_BUTTON_MENU:
        return "AXMenuButton";
      case ATSPI_ROLE_LINK:
        return "AXLink";
      case ATSPI_ROLE_TABLE_ROW:
      case ATSPI_ROLE_LIST_ITEM:
      case ATSPI_ROLE_TREE_ITEM:
        return "AXRow";
      case ATSPI_ROLE_TABLE_CELL:
        return "AXCell";
      case ATSPI_ROLE_MENU_ITEM:
      case ATSPI_ROLE_CHECK_MENU_ITEM:
      case ATSPI_ROLE_RADIO_MENU_ITEM:
      case ATSPI_ROLE_TEAROFF_MENU_ITEM:
        return "AXMenuItem";
      case ATSPI_ROLE_SLIDER:
      case ATSPI_ROLE_SPIN_BUTTON:
        return "AXSlider";
      case ATSPI_ROLE_IMAGE:
      case ATSPI_ROLE_ICON:
        return "AXImage";
      case ATSPI_ROLE_LABEL:
      case ATSPI_ROLE_STATIC:
      case ATSPI_ROLE_CAPTION:
        return "AXStaticText";
      case ATSPI_ROLE_HEADING:
        return "AXHeading";
      case ATSPI_ROLE_MENU_BAR:
        return "AXMenuBar";
      case ATSPI_ROLE_MENU:
      case ATSPI_ROLE_POPUP_MENU:
        return "AXMenu";
      case ATSPI_ROLE_APPLICATION:
        return "AXApplication";
      default:
        if (istFensterRolle(*r)) return "AXWindow";
        return ausGText(atspi_role_get_name(*r));
    }
  }

  // A combo box one can type into holds an entry (GTK 3, Qt) or is editable itself.
  bool kombiEditierbar(Lesung& l, AtspiElement& e) {
    if (l.hat(ATSPI_STATE_EDITABLE)) return true;
    auto n = l.kinderZahl();
    for (int i = 0; n && i < std::min(*n, 4); ++i) {
      Objekt k = l.kind(i);
      if (!k) break;
      auto r = rolleVon(l, k.get());
      if (r == ATSPI_ROLE_TEXT || r == ATSPI_ROLE_ENTRY) return true;
    }
    (void)e;
    return false;
  }

  // ---- Attributes ----

  std::vector<Element> kinder(Lesung& l, AtspiElement& e) {
    std::vector<Element> r;
    switch (e.art) {
      case Art::leer:
        return r;
      case Art::eintrag:
        r.push_back(kindVon(e, Art::menue, geteilt(e.obj.get())));
        return r;
      case Art::zeile:
        return zellen(l, e);
      case Art::menue:
      case Art::echt:
      case Art::zelle:
        break;
    }
    auto rolle = l.rolle();
    if (!rolle) return r;
    bool menueArtig = e.art == Art::menue || *rolle == ATSPI_ROLE_MENU_BAR || *rolle == ATSPI_ROLE_MENU;
    if (e.art == Art::echt && *rolle == ATSPI_ROLE_MENU_BAR) {
      // The first entry stands for the system menu and is skipped by readers of the menu bar.
      r.push_back(kindVon(e, Art::leer, nullptr));
    }
    if (e.art == Art::echt && zellenDirekt(l, e.obj.get())) return zeilen(l, e);
    auto n = l.kinderZahl();
    if (!n) return r;
    for (int i = 0; i < *n; ++i) {
      Objekt k = l.kind(i);
      if (l.aus()) break;
      if (!k) continue;
      // GTK: a menu title (or submenu entry) is a "menu" object holding its items directly.
      if (menueArtig && rolleVon(l, k.get()) == ATSPI_ROLE_MENU) {
        auto eintrag = kindVon(e, Art::eintrag, std::move(k));
        eintrag->inLeiste = *rolle == ATSPI_ROLE_MENU_BAR && e.art == Art::echt;
        r.push_back(std::move(eintrag));
      } else {
        r.push_back(kindVon(e, Art::echt, std::move(k)));
      }
    }
    return r;
  }

  // Column headers, then one row element per table row.
  std::vector<Element> zeilen(Lesung& l, AtspiElement& e) {
    std::vector<Element> r;
    GRef<AtspiTable> t(atspi_accessible_get_table_iface(e.obj.get()));
    if (!t) return r;
    GError* f = nullptr;
    int spalten = atspi_table_get_n_columns(t.get(), &f);
    if (!l.ok(f)) return r;
    int reihen = atspi_table_get_n_rows(t.get(), &f);
    if (!l.ok(f)) return r;
    auto n = l.kinderZahl().value_or(0);
    for (int i = 0; i < std::min(spalten, n); ++i) {
      Objekt k = l.kind(i);
      if (!k) break;
      if (rolleVon(l, k.get()) == ATSPI_ROLE_TABLE_COLUMN_HEADER) r.push_back(kindVon(e, Art::echt, std::move(k)));
    }
    // No reader looks past a few thousand elements; a table of millions stays cheap.
    reihen = std::min(reihen, 10000);
    auto rahmen = bildschirmRahmen(l, e.obj.get(), e.fenster.get());
    for (int z = 0; z < reihen; ++z) {
      auto zeile = kindVon(e, Art::zeile, geteilt(e.obj.get()), z);
      zeile->spalten = spalten;
      zeile->tabelle = rahmen;
      r.push_back(std::move(zeile));
    }
    return r;
  }

  // The cells of a row, as handles looked up when read: rows scrolled out of sight cost nothing.
  std::vector<Element> zellen(Lesung&, AtspiElement& e) {
    std::vector<Element> r;
    for (int s = 0; s < e.spalten; ++s) {
      auto zelle = kindVon(e, Art::zelle, geteilt(e.obj.get()), e.zeile);
      zelle->spalte = s;
      r.push_back(std::move(zelle));
    }
    return r;
  }

  // A row spans its table's width at the height of its first cell.
  std::optional<Rechteck> zeilenRahmen(Lesung& l, AtspiElement& e) {
    GRef<AtspiTable> t(atspi_accessible_get_table_iface(e.obj.get()));
    if (!t || e.spalten <= 0 || l.aus()) return std::nullopt;
    GError* f = nullptr;
    Objekt z(atspi_table_get_accessible_at(t.get(), e.zeile, 0, &f));
    if (!l.ok(f) || !z) return std::nullopt;
    Lesung zl(z.get());
    auto r = bildschirmRahmen(zl, z.get(), e.fenster.get());
    if (zl.aus()) {
      l.fehlschlag(zl.status());
      return std::nullopt;
    }
    if (!r || !e.tabelle || r->x <= kVerborgen || e.tabelle->x <= kVerborgen) return r;
    return Rechteck{e.tabelle->x, r->y, e.tabelle->breite, r->hoehe};
  }

  // Whether an element can still be operated: it is one of ours and its program still has it.
  static bool lebt(AtspiElement* e) {
    if (!e || !loese(*e)) return false;
    if (!e->obj) return true;
    Lesung l(e->obj.get());
    return l.zustaende() != nullptr;
  }

  // Turns a cell handle into the cell itself; false when the table no longer has it.
  static bool loese(AtspiElement& e) {
    if (e.art != Art::zelle) return true;
    GRef<AtspiTable> t(atspi_accessible_get_table_iface(e.obj.get()));
    if (!t) return false;
    GError* f = nullptr;
    Objekt z(atspi_table_get_accessible_at(t.get(), e.zeile, e.spalte, &f));
    GFehler halter(f);
    if (f || !z) return false;
    e.obj = std::move(z);
    e.art = Art::echt;
    return true;
  }

  Wert wert(Lesung& l, AtspiElement& e, const std::string& axRolleText) {
    if (e.art != Art::echt) return {};
    auto r = l.rolle();
    if (!r) return {};
    if (*r == ATSPI_ROLE_PASSWORD_TEXT) return {};  // a secret never leaves its program
    if (istTextRolle(axRolleText)) {
      if (auto t = l.text()) return *t;
      return {};
    }
    if (axRolleText == "AXStaticText" || axRolleText == "AXHeading") {
      if (auto t = l.text(); t && !t->empty()) return *t;
      if (auto n = l.name()) return *n;
      return {};
    }
    if (axRolleText == "AXCheckBox" || axRolleText == "AXRadioButton") {
      if (!l.zustaende()) return {};
      return Zahl{l.hat(ATSPI_STATE_CHECKED) ? 1.0 : 0.0};
    }
    if (axRolleText == "AXSlider") {
      GRef<AtspiValue> v(atspi_accessible_get_value_iface(e.obj.get()));
      if (!v) return {};
      GError* f = nullptr;
      double d = atspi_value_get_current_value(v.get(), &f);
      if (!l.ok(f)) return {};
      return Zahl{d};
    }
    if (axRolleText == "AXCell") {
      if (auto t = l.text()) return *t;
      return {};
    }
    return {};
  }

  Wert titel(Lesung& l, AtspiElement& e, const std::string& axRolleText) {
    if (e.art == Art::leer) return std::string();
    if (e.art == Art::zeile) return {};
    auto n = l.name();
    if (!n) return {};
    std::string t = getrimmt(*n);
    if (istKlassenName(t, istGtk4(l, e.obj.get()))) t.clear();
    // GTK 3 names a field after its label only through the labelled-by relation.
    if (t.empty() && e.art == Art::echt &&
        (istTextRolle(axRolleText) || axRolleText == "AXSlider" || axRolleText == "AXPopUpButton"))
      t = beschriftung(l, e.obj.get());
    return t;
  }

  std::string beschriftung(Lesung& l, AtspiAccessible* o) {
    if (l.aus()) return "";
    GError* f = nullptr;
    GFeld beziehungen(atspi_accessible_get_relation_set(o, &f));
    if (!l.ok(f) || !beziehungen) return "";
    std::string r;
    for (guint i = 0; i < beziehungen->len; ++i) {
      GRef<AtspiRelation> b(g_array_index(beziehungen.get(), AtspiRelation*, i));
      if (!r.empty() || atspi_relation_get_relation_type(b.get()) != ATSPI_RELATION_LABELLED_BY ||
          atspi_relation_get_n_targets(b.get()) < 1)
        continue;
      Objekt ziel(atspi_relation_get_target(b.get(), 0));
      if (!ziel || l.aus()) continue;
      r = getrimmt(ausGText(atspi_accessible_get_name(ziel.get(), &f)));
      if (!l.ok(f)) r.clear();
    }
    return r;
  }

  Wert platzhalter(Lesung& l, AtspiElement& e, const std::string& axRolleText) {
    if (e.art != Art::echt || !istTextRolle(axRolleText) || l.aus()) return {};
    GError* f = nullptr;
    GTabelle attribute(atspi_accessible_get_attributes(e.obj.get(), &f));
    if (!l.ok(f) || !attribute) return {};
    auto* t = static_cast<const char*>(g_hash_table_lookup(attribute.get(), "placeholder-text"));
    if (!t) return {};
    return std::string(t);
  }

  // The application's windows: frames, dialogs and the like among its children.
  std::vector<Element> fensterListe(Lesung& l) {
    std::vector<Element> r;
    auto n = l.kinderZahl();
    for (int i = 0; n && i < *n; ++i) {
      Objekt k = l.kind(i);
      if (!k) break;
      auto rolle = rolleVon(l, k.get());
      if (!rolle || !istFensterRolle(*rolle)) continue;
      auto w = neu(Art::echt, std::move(k));
      w->fenster = geteilt(w->obj.get());
      r.push_back(std::move(w));
    }
    return r;
  }

  Element fokusFenster(Lesung& l, bool nurAktiv) {
    auto liste = fensterListe(l);
    for (auto& w : liste) {
      Lesung wl(alsAtspi(w)->obj.get());
      bool treffer = nurAktiv ? wl.hat(ATSPI_STATE_ACTIVE)
                              : (wl.hat(ATSPI_STATE_SHOWING) || wl.hat(ATSPI_STATE_VISIBLE));
      if (wl.aus()) {
        l.fehlschlag(wl.status());
        return nullptr;
      }
      if (treffer) return w;
    }
    return nullptr;
  }

  // Breadth-first search below an object for the first one with a role (menu bars sit high up).
  Objekt sucheRolle(Lesung& l, AtspiAccessible* wurzel, AtspiRole gesucht, int tiefe) {
    std::vector<Objekt> ebene;
    ebene.push_back(geteilt(wurzel));
    for (int t = 0; t < tiefe && !ebene.empty() && !l.aus(); ++t) {
      std::vector<Objekt> naechste;
      for (auto& o : ebene) {
        Lesung ol(o.get());
        auto n = ol.kinderZahl();
        for (int i = 0; n && i < std::min(*n, 40); ++i) {
          Objekt k = ol.kind(i);
          if (!k) break;
          auto r = rolleVon(ol, k.get());
          if (r == gesucht) return k;
          if (r && (*r == ATSPI_ROLE_FILLER || *r == ATSPI_ROLE_PANEL || *r == ATSPI_ROLE_ROOT_PANE ||
                    *r == ATSPI_ROLE_LAYERED_PANE || *r == ATSPI_ROLE_SPLIT_PANE || *r == ATSPI_ROLE_TOOL_BAR ||
                    *r == ATSPI_ROLE_UNKNOWN))
            naechste.push_back(std::move(k));
        }
        if (ol.aus()) {
          l.fehlschlag(ol.status());
          return nullptr;
        }
      }
      ebene = std::move(naechste);
    }
    return nullptr;
  }

  Element menueLeiste(Lesung& l, AtspiElement& e) {
    std::vector<Element> fenster;
    auto rolle = l.rolle();
    if (!rolle) return nullptr;
    if (*rolle == ATSPI_ROLE_APPLICATION) {
      if (auto aktiv = fokusFenster(l, true)) fenster.push_back(aktiv);
      for (auto& w : fensterListe(l)) fenster.push_back(w);
    } else {
      fenster.push_back(neu(Art::echt, geteilt(e.obj.get())));
    }
    for (auto& w : fenster) {
      if (Objekt leiste = sucheRolle(l, alsAtspi(w)->obj.get(), ATSPI_ROLE_MENU_BAR, 4))
        return kindVon(*alsAtspi(w), Art::echt, std::move(leiste));
      if (l.aus()) break;
    }
    return nullptr;
  }

  // The focused element: GTK answers a state match in one call; other toolkits are walked.
  Element fokusElement(Lesung& l, AtspiElement& e) {
    Element fenster;
    if (l.rolle() == ATSPI_ROLE_APPLICATION) {
      fenster = fokusFenster(l, true);
      if (!fenster) fenster = fokusFenster(l, false);
    } else {
      fenster = neu(Art::echt, geteilt(e.obj.get()));
    }
    if (!fenster || l.aus()) return nullptr;
    AtspiAccessible* wurzel = alsAtspi(fenster)->obj.get();
    if (GRef<AtspiCollection> c{atspi_accessible_get_collection_iface(wurzel)}) {
      GRef<AtspiStateSet> zustand(atspi_state_set_new(nullptr));
      atspi_state_set_add(zustand.get(), ATSPI_STATE_FOCUSED);
      GRef<AtspiMatchRule> regel(atspi_match_rule_new(zustand.get(), ATSPI_Collection_MATCH_ALL, nullptr,
                                                      ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE,
                                                      nullptr, ATSPI_Collection_MATCH_NONE, FALSE));
      GError* f = nullptr;
      GFeld treffer(atspi_collection_get_matches(c.get(), regel.get(), ATSPI_Collection_SORT_ORDER_CANONICAL, 1,
                                                 TRUE, &f));
      if (!f && treffer) {
        Element r;
        for (guint i = 0; i < treffer->len; ++i) {
          auto* o = g_array_index(treffer.get(), AtspiAccessible*, i);
          if (!r && o) r = neu(Art::echt, geteilt(o));
          if (o) g_object_unref(o);
        }
        return r;
      }
      if (f) {
        // Toolkits without the collection interface answer with an error: walk instead.
        GFehler halter(f);
        if (zeitUeberschritten(f)) {
          l.fehlschlag(status::kannNichtFertig);
          return nullptr;
        }
      }
    }
    std::vector<Objekt> stapel;
    stapel.push_back(geteilt(wurzel));
    for (int besucht = 0; !stapel.empty() && besucht < 3000; ++besucht) {
      Objekt o = std::move(stapel.back());
      stapel.pop_back();
      Lesung ol(o.get());
      if (ol.hat(ATSPI_STATE_FOCUSED)) return neu(Art::echt, std::move(o));
      if (!ol.hat(ATSPI_STATE_SHOWING) && besucht > 0) continue;
      auto n = ol.kinderZahl();
      for (int i = n.value_or(0) - 1; i >= 0; --i)
        if (Objekt k = ol.kind(i)) stapel.push_back(std::move(k));
      if (ol.status() == status::kannNichtFertig) {
        l.fehlschlag(ol.status());
        return nullptr;
      }
    }
    return nullptr;
  }

  Wert lies(Lesung& l, AtspiElement& e, const std::string& name, std::optional<std::string>& rolleMemo) {
    if (l.aus()) return {};
    auto rolle = [&]() -> const std::string& {
      if (!rolleMemo) rolleMemo = axRolle(l, e);
      return *rolleMemo;
    };
    bool echtOderMenue = e.art == Art::echt || e.art == Art::eintrag || e.art == Art::menue;
    if (name == "AXRole") {
      const std::string& r = rolle();
      if (r.empty()) return {};
      return r;
    }
    if (name == "AXSubrole") {
      if (e.art == Art::echt && l.rolle() == ATSPI_ROLE_PASSWORD_TEXT) return std::string("AXSecureTextField");
      return {};
    }
    if (name == "AXTitle") return titel(l, e, rolle());
    if (name == "AXDescription") {
      if (!echtOderMenue) return {};
      auto d = l.beschreibung();
      if (!d) return {};
      return getrimmt(*d);
    }
    if (name == "AXHelp") return {};  // AT-SPI 2.46 has no help text; GTK and Qt put tool tips into the description
    if (name == "AXPlaceholderValue") return platzhalter(l, e, rolle());
    if (name == "AXValue") return wert(l, e, rolle());
    if (name == "AXPosition" || name == "AXSize") {
      std::optional<Rechteck> r;
      if (e.art == Art::zeile) r = zeilenRahmen(l, e);
      else if (e.art != Art::leer) r = bildschirmRahmen(l, e.obj.get(), e.fenster.get());
      if (!r) return {};
      if (name == "AXPosition") return Punkt{r->x, r->y};
      return Groesse{r->breite, r->hoehe};
    }
    if (name == "AXFocused") {
      if (!echtOderMenue) return false;
      if (!l.zustaende()) return {};
      return l.hat(ATSPI_STATE_FOCUSED);
    }
    if (name == "AXEnabled") {
      if (e.art == Art::leer || e.art == Art::zeile) return true;
      if (!l.zustaende()) return {};
      // GTK 4 sets only SENSITIVE; disabled menu items have neither.
      return l.hat(ATSPI_STATE_ENABLED) || l.hat(ATSPI_STATE_SENSITIVE);
    }
    if (name == "AXSelected") {
      if (e.art == Art::zeile) {
        GRef<AtspiTable> t(atspi_accessible_get_table_iface(e.obj.get()));
        if (!t) return {};
        GError* f = nullptr;
        bool s = atspi_table_is_row_selected(t.get(), e.zeile, &f);
        if (!l.ok(f)) return {};
        return s;
      }
      if (!echtOderMenue || !l.zustaende()) return {};
      return l.hat(ATSPI_STATE_SELECTED);
    }
    if (name == "AXChildren") {
      auto k = kinder(l, e);
      if (l.aus() && k.empty()) return {};
      return k;
    }
    if (name == "AXParent") {
      if (e.art == Art::menue) return Element(kindVon(e, Art::eintrag, geteilt(e.obj.get())));
      if (e.art == Art::zeile) return Element(kindVon(e, Art::echt, geteilt(e.obj.get())));
      if (e.art == Art::leer) return {};
      GError* f = nullptr;
      Objekt p(atspi_accessible_get_parent(e.obj.get(), &f));
      if (!l.ok(f) || !p) return {};
      return Element(neu(Art::echt, std::move(p)));
    }
    if (e.art != Art::echt) return {};
    if (name == "AXWindows") {
      auto w = fensterListe(l);
      if (l.aus() && w.empty()) return {};
      return w;
    }
    if (name == "AXFocusedWindow") {
      if (auto w = fokusFenster(l, true)) return w;
      return {};
    }
    if (name == "AXMainWindow") {
      if (auto w = fokusFenster(l, false)) return w;
      return {};
    }
    if (name == "AXMenuBar") {
      if (auto m = menueLeiste(l, e)) return m;
      return {};
    }
    if (name == "AXFocusedUIElement") {
      if (auto f = fokusElement(l, e)) return f;
      return {};
    }
    if (name == "AXSelectedTextRange") {
      GRef<AtspiText> t(atspi_accessible_get_text_iface(e.obj.get()));
      if (!t) return {};
      GError* f = nullptr;
      int ort = atspi_text_get_caret_offset(t.get(), &f);
      if (!l.ok(f)) return {};
      auto text = l.text().value_or("");
      int anfang = ort, ende = ort;
      if (atspi_text_get_n_selections(t.get(), &f) > 0 && l.ok(f)) {
        AtspiRange* b = atspi_text_get_selection(t.get(), 0, &f);
        if (l.ok(f) && b) {
          anfang = b->start_offset;
          ende = b->end_offset;
        }
        g_free(b);
      } else if (!l.ok(f)) {
        return {};
      }
      int64_t a = einheitenBei(text, anfang);
      return Bereich{a, einheitenBei(text, ende) - a};
    }
    if (name == "AXNumberOfCharacters") {
      if (auto t = l.text()) return Zahl{static_cast<double>(einheitenBei(*t, static_cast<int>(t->size())))};
      return {};
    }
    return AXFehler{status::nichtUnterstuetzt};
  }

  int setze(AtspiElement& e, const std::string& name, const Wert& w) {
    GError* f = nullptr;
    if (name == "AXFocused") {
      if (!std::holds_alternative<bool>(w) || !std::get<bool>(w)) return status::nichtUnterstuetzt;
      AtspiAccessible* ziel = e.obj.get();
      Objekt zelle;
      if (e.art == Art::leer) return status::nichtUnterstuetzt;
      if (e.art == Art::zeile) {
        GRef<AtspiTable> t(atspi_accessible_get_table_iface(e.obj.get()));
        if (!t) return status::ungueltigesElement;
        zelle.reset(atspi_table_get_accessible_at(t.get(), e.zeile, 0, &f));
        if (f || !zelle) return ergebnis(f, false);
        ziel = zelle.get();
      }
      GRef<AtspiComponent> k(atspi_accessible_get_component_iface(ziel));
      if (!k) return status::nichtUnterstuetzt;
      return ergebnis(f, atspi_component_grab_focus(k.get(), &f));
    }
    if (name == "AXSelected") {
      if (!std::holds_alternative<bool>(w) || !std::get<bool>(w)) return status::nichtUnterstuetzt;
      return waehle(e);
    }
    if (e.art != Art::echt) return status::nichtUnterstuetzt;
    if (name == "AXValue") {
      if (auto* t = std::get_if<std::string>(&w)) {
        GRef<AtspiEditableText> et(atspi_accessible_get_editable_text_iface(e.obj.get()));
        if (!et) return status::nichtUnterstuetzt;
        return ergebnis(f, atspi_editable_text_set_text_contents(et.get(), t->c_str(), &f));
      }
      if (auto* z = std::get_if<Zahl>(&w)) {
        GRef<AtspiValue> v(atspi_accessible_get_value_iface(e.obj.get()));
        if (!v) return status::nichtUnterstuetzt;
        return ergebnis(f, atspi_value_set_current_value(v.get(), z->wert, &f));
      }
      return status::nichtUnterstuetzt;
    }
    if (name == "AXSelectedTextRange") {
      auto* b = std::get_if<Bereich>(&w);
      if (!b) return status::nichtUnterstuetzt;
      GRef<AtspiText> t(atspi_accessible_get_text_iface(e.obj.get()));
      if (!t) return status::nichtUnterstuetzt;
      Lesung l(e.obj.get());
      auto text = l.text();
      if (!text) return l.status() == status::ok ? status::fehler : l.status();
      int anfang = zeichenBei(*text, b->ort), ende = zeichenBei(*text, b->ort + b->laenge);
      if (!atspi_text_set_caret_offset(t.get(), anfang, &f) || f) return ergebnis(f, false);
      if (ende <= anfang) return status::ok;
      bool gewaehlt = atspi_text_set_selection(t.get(), 0, anfang, ende, &f);
      if (!gewaehlt && !f) gewaehlt = atspi_text_add_selection(t.get(), anfang, ende, &f);
      return ergebnis(f, gewaehlt);
    }
    return status::nichtUnterstuetzt;
  }

  // Selecting a row selects it in its table; anything else through its parent's selection.
  int waehle(AtspiElement& e) {
    GError* f = nullptr;
    if (e.art == Art::zeile) {
      GRef<AtspiTable> t(atspi_accessible_get_table_iface(e.obj.get()));
      if (!t) return status::ungueltigesElement;
      return ergebnis(f, atspi_table_add_row_selection(t.get(), e.zeile, &f));
    }
    if (e.art == Art::leer) return status::nichtUnterstuetzt;
    Objekt eltern(atspi_accessible_get_parent(e.obj.get(), &f));
    if (f || !eltern) return ergebnis(f, false);
    int index = atspi_accessible_get_index_in_parent(e.obj.get(), &f);
    if (f || index < 0) return ergebnis(f, false);
    GRef<AtspiSelection> s(atspi_accessible_get_selection_iface(eltern.get()));
    if (!s) return status::nichtUnterstuetzt;
    return ergebnis(f, atspi_selection_select_child(s.get(), index, &f));
  }

  int fuehreAus(AtspiElement& e, const std::string& aktion) {
    if (e.art == Art::leer) return status::nichtUnterstuetzt;
    if (e.art == Art::zeile) {
      if (aktion == "AXPress") return waehle(e);
      return status::nichtUnterstuetzt;
    }
    if (aktion == "AXRaise") return setze(e, "AXFocused", true);
    if (aktion != "AXPress" && aktion != "AXShowMenu") return status::nichtUnterstuetzt;
    GRef<AtspiAction> a(atspi_accessible_get_action_iface(e.obj.get()));
    if (!a) return status::nichtUnterstuetzt;
    GError* f = nullptr;
    int n = atspi_action_get_n_actions(a.get(), &f);
    if (f) return ergebnis(f, false);
    if (n <= 0) return status::nichtUnterstuetzt;
    std::vector<std::string> namen;
    for (int i = 0; i < n; ++i) {
      std::string t = ausGText(atspi_action_get_name(a.get(), i, &f));
      if (f) return ergebnis(f, false);
      for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      namen.push_back(t);
    }
    std::vector<std::string> gesucht = aktion == "AXShowMenu"
                                           ? std::vector<std::string>{"showmenu", "menu.popup", "popup"}
                                           : std::vector<std::string>{"press", "click", "activate", "toggle"};
    int wahl = aktion == "AXShowMenu" ? -1 : 0;
    for (auto& g : gesucht) {
      auto it = std::find(namen.begin(), namen.end(), g);
      if (it != namen.end()) {
        wahl = static_cast<int>(it - namen.begin());
        break;
      }
    }
    if (wahl < 0) return status::nichtUnterstuetzt;
    // A time-out (the program acts before it answers) reads as cannot-complete, which callers count as pressed.
    return ergebnis(f, atspi_action_do_action(a.get(), wahl, &f));
  }

  Objekt anwendungVon(int32_t pid) {
    Objekt treffer;
    jedeAnwendung([&](Objekt& a, int32_t p) {
      if (p != pid) return false;
      treffer = std::move(a);
      return true;
    });
    return treffer;
  }

  // Hit test from a window down to the deepest child under the point.
  Element tiefstesBei(AtspiAccessible* wurzel, Punkt p) {
    Objekt jetzt = geteilt(wurzel);
    Lesung l(wurzel);
    Punkt v{};
    if (istGtk4(l, wurzel)) v = versatzVon(l, wurzel, wurzel);
    for (int i = 0; i < 64; ++i) {
      GRef<AtspiComponent> k(atspi_accessible_get_component_iface(jetzt.get()));
      if (!k) break;
      GError* f = nullptr;
      Objekt kind(atspi_component_get_accessible_at_point(k.get(), static_cast<gint>(std::lround(p.x - v.x)),
                                                          static_cast<gint>(std::lround(p.y - v.y)),
                                                          ATSPI_COORD_TYPE_SCREEN, &f));
      if (f) {
        g_error_free(f);
        break;
      }
      if (!kind || kind.get() == jetzt.get()) break;
      jetzt = std::move(kind);
    }
    return neu(Art::echt, std::move(jetzt));
  }

  Element beiIn(AtspiAccessible* app, Punkt p) {
    Lesung l(app);
    for (auto& w : fensterListe(l)) {
      auto* o = alsAtspi(w)->obj.get();
      Lesung wl(o);
      if (!wl.hat(ATSPI_STATE_SHOWING) && !wl.hat(ATSPI_STATE_VISIBLE)) continue;
      auto r = bildschirmRahmen(wl, o, o);
      if (!r || p.x < r->x || p.y < r->y || p.x >= r->x + r->breite || p.y >= r->y + r->hoehe) continue;
      return tiefstesBei(o, p);
    }
    return nullptr;
  }
};

AtspiZugang::AtspiZugang() : innen_(std::make_unique<Innen>()) {
  // The topmost window at a point tells whose element lies there.
  innen_->fensterSuche = [](Punkt p) { return x11::pidBei(p.x, p.y); };
}
// Defaulted here rather than in the header because unique_ptr can only delete Innen where its
// definition is known.
AtspiZugang::~AtspiZugang() = default;

namespace {

// org.a11y.Status.IsEnabled on the session bus: the desktop's accessibility switch.
std::optional<bool> schalter(std::optional<bool> setzen) {
  // Without this variable GLib would look for a bus by other means and might even launch one.
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return std::nullopt;
  GError* f = nullptr;
  GRef<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &f));
  if (f) {
    g_error_free(f);
    return std::nullopt;
  }
  GWert antwort;
  // Tests whether a value was passed, not what it is: an optional holding false still writes,
  // switching accessibility off.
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
  // Set replies with no value, so success is reported as the value that was asked for.
  if (setzen) return setzen;
  GWert innen;
  {
    GVariant* v = nullptr;
    // The reply is a tuple around a variant around the boolean. This unpacks the variant as a new
    // reference, which innen then releases.
    g_variant_get(antwort.get(), "(v)", &v);
    innen.reset(v);
  }
  if (!innen || !g_variant_is_of_type(innen.get(), G_VARIANT_TYPE_BOOLEAN)) return std::nullopt;
  return g_variant_get_boolean(innen.get()) != FALSE;
}

}  // namespace

bool AtspiZugang::vertraut() {
  std::lock_guard sperre(innen_->schloss);
  // An unknown switch counts as off, and then no connection is attempted.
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

void AtspiZugang::setzeZeitlimit(const Element& anwendung, double sekunden) {
  std::lock_guard sperre(innen_->schloss);
  if (!innen_->verbinde() || !alsAtspi(anwendung)) return;
  // libatspi's limit holds for every call; a freshly started program gets no grace period,
  // so a program that hangs right after its start still costs only the limit.
  grenze() = std::chrono::milliseconds(std::max<long>(1, std::lround(sekunden * 1000)));
  // The limit is at least 1 ms: 0.25 s gives 250, while 0.0001 s rounds to 0 and is raised to 1.
  // The element only has to be an AT-SPI one; the limit is not tied to it.
  atspi_set_timeout(static_cast<gint>(grenze().count()), 0);
}

int AtspiZugang::lies(const Element& el, const std::string& name, Wert& wert) {
  std::vector<Wert> werte;
  int s = AtspiZugang::liesMehrere(el, {name}, werte);
  // The batch is empty when it failed as a whole; s then already holds the reason.
  wert = werte.empty() ? Wert{} : werte[0];
  if (std::holds_alternative<AXFehler>(wert)) {
    s = std::get<AXFehler>(wert).code;
    wert = {};
  }
  // A successful read that yielded nothing becomes keinWert, so ok always comes with a value.
  if (s == status::ok && std::holds_alternative<std::monostate>(wert)) s = status::keinWert;
  return s;
}

int AtspiZugang::liesMehrere(const Element& el, const std::vector<std::string>& namen, std::vector<Wert>& werte) {
  std::lock_guard sperre(innen_->schloss);
  werte.clear();
  auto* e = alsAtspi(el);
  if (!e || !innen_->verbinde() || !Innen::loese(*e)) return status::ungueltigesElement;
  Lesung l(e->obj.get());
  // libatspi keeps answering roles of a program that has quit from its cache; only the state
  // set tells that the element is gone.
  if (e->obj && !l.zustaende()) return l.status();
  std::optional<std::string> rolle;
  werte.reserve(namen.size());
  // Slot i answers namen[i]; an attribute that fails keeps its slot, so callers can match by
  // position.
  for (auto& n : namen) werte.push_back(innen_->lies(l, *e, n, rolle));
  // A read that failed from its first call failed as a whole.
  if (l.aus() && std::all_of(werte.begin(), werte.end(), [](const Wert& w) {
        // One real value is enough to keep the batch: if the title arrived and the position then
        // failed, the caller gets both slots and ok.
        return std::holds_alternative<std::monostate>(w) || std::holds_alternative<AXFehler>(w);
      })) {
    werte.clear();
    return l.status();
  }
  return status::ok;
}


int AtspiZugang::setze(const Element& el, const std::string& name, const Wert& wert) {
  std::lock_guard sperre(innen_->schloss);
  auto* e = alsAtspi(el);
  if (!innen_->verbinde() || !Innen::lebt(e)) return status::ungueltigesElement;
  return innen_->setze(*e, name, wert);
}

int AtspiZugang::fuehreAus(const Element& el, const std::string& aktion) {
  std::lock_guard sperre(innen_->schloss);
  auto* e = alsAtspi(el);
  if (!innen_->verbinde() || !Innen::lebt(e)) return status::ungueltigesElement;
  return innen_->fuehreAus(*e, aktion);
}

void AtspiZugang::setzeFensterSuche(FensterSuche suche) {
  std::lock_guard sperre(innen_->schloss);
  innen_->fensterSuche = std::move(suche);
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
  // The constructor installs a search, so the walk below runs only after setzeFensterSuche was
  // given an empty function.
  if (innen_->fensterSuche) {
    // The search's answer is final: if that program has no element at the point, no other program
    // is tried. This call locks schloss again on the same thread, as anwendungen below does, so
    // the mutex must be recursive.
    if (auto pid = innen_->fensterSuche(p)) return elementBeiIn(*pid, p);
    return nullptr;
  }
  for (auto& a : anwendungen())
    if (Element e = elementBeiIn(a.pid, p)) return e;
  return nullptr;
}

int AtspiZugang::pidVon(const Element& el, int32_t& pid) {
  std::lock_guard sperre(innen_->schloss);
  // Cleared first, so a caller that ignores the status sees 0 and not an old pid.
  pid = 0;
  auto* e = alsAtspi(el);
  if (!e || !innen_->verbinde() || !Innen::loese(*e)) return status::ungueltigesElement;
  if (!e->obj) return status::fehler;
  GError* f = nullptr;
  guint p = atspi_accessible_get_process_id(e->obj.get(), &f);
  if (f) {
    // Takes over the error so that it is freed on return.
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
    GError* f = nullptr;
    std::string name = ausGText(atspi_accessible_get_name(a.get(), &f));
    g_clear_error(&f);
    r.push_back({pid, name});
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
    GError* f = nullptr;
    name = ausGText(atspi_accessible_get_name(a.get(), &f));
    g_clear_error(&f);
    return true;
  });
  return name;
}

std::unique_ptr<Zugang> neuerAtspiZugang() { return std::make_unique<AtspiZugang>(); }

}  // namespace pelkon
