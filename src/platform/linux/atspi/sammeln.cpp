// Bulk reads for a snapshot: the program's cache in one call, then what the walk will ask of the
// window's elements, each call made as soon as what it depends on has arrived. Everything lands in
// the snapshot's store, which the element-by-element reads consult first, so the snapshot reads
// the same as without it.
#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/linux/atspi/buendel.h"
#include "platform/linux/atspi/intern.h"
#include "platform/linux/atspi/vorrat.h"
#include "platform/linux/atspi/zugang.h"
#include "platform/schnappschuss.h"

namespace pelkon {
namespace atspi {
namespace {

constexpr auto kZugang = "org.a11y.atspi.Accessible";
constexpr auto kEigenschaften = "org.freedesktop.DBus.Properties";
constexpr auto kKomponente = "org.a11y.atspi.Component";
constexpr auto kText = "org.a11y.atspi.Text";
constexpr auto kWert = "org.a11y.atspi.Value";
constexpr auto kAuswahl = "org.a11y.atspi.Selection";
constexpr auto kTabelle = "org.a11y.atspi.Table";
constexpr auto kAktion = "org.a11y.atspi.Action";

std::optional<AtspiRect> rahmenAus(DBusMessageIter* it) {
  if (!it || dbus_message_iter_get_arg_type(it) != DBUS_TYPE_STRUCT) return std::nullopt;
  DBusMessageIter r;
  dbus_message_iter_recurse(it, &r);
  int32_t z[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (dbus_message_iter_get_arg_type(&r) != DBUS_TYPE_INT32) return std::nullopt;
    dbus_message_iter_get_basic(&r, &z[i]);
    dbus_message_iter_next(&r);
  }
  return AtspiRect{z[0], z[1], z[2], z[3]};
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
    case ATSPI_ROLE_SPIN_BUTTON:  // one a number is typed into reads as a field
    case ATSPI_ROLE_PAGE:         // these show their text as static text
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_BLOCK_QUOTE:
      return true;
    default:
      return false;
  }
}

bool zahlGelesen(AtspiRole r) { return r == ATSPI_ROLE_SLIDER || r == ATSPI_ROLE_SPIN_BUTTON; }

// Fields whose title, where they have no name, may be the label beside them.
bool feldArtig(AtspiRole r) {
  return r == ATSPI_ROLE_ENTRY || r == ATSPI_ROLE_TEXT || r == ATSPI_ROLE_PASSWORD_TEXT || r == ATSPI_ROLE_COMBO_BOX ||
         r == ATSPI_ROLE_SPIN_BUTTON || r == ATSPI_ROLE_SLIDER || r == ATSPI_ROLE_DOCUMENT_TEXT ||
         r == ATSPI_ROLE_DOCUMENT_EMAIL;
}

bool attributeGelesen(AtspiRole r) {
  return r == ATSPI_ROLE_ENTRY || r == ATSPI_ROLE_PASSWORD_TEXT || r == ATSPI_ROLE_TEXT ||
         r == ATSPI_ROLE_DOCUMENT_TEXT || r == ATSPI_ROLE_DOCUMENT_EMAIL || r == ATSPI_ROLE_COMBO_BOX ||
         r == ATSPI_ROLE_SPIN_BUTTON;
}

// Not shown by its toolkit though it may report a place (a background tab, a closed select's
// options): the walk gives it a hidden frame without asking.
bool verborgen(const Vorrat& v, const Knoten& k) {
  if (k.rolle == ATSPI_ROLE_VIEWPORT && k.hatZustand(ATSPI_STATE_VISIBLE)) return false;  // as nichtGezeigt
  return !istFensterRolle(k.rolle) && k.rolle != ATSPI_ROLE_APPLICATION && !k.hatZustand(v.gezeigt);
}

// Nameless elements of these roles are named after the texts inside them.
bool nimmtKindText(AtspiRole r) {
  return r == ATSPI_ROLE_PUSH_BUTTON || r == ATSPI_ROLE_LINK || r == ATSPI_ROLE_TABLE_ROW ||
         r == ATSPI_ROLE_LIST_ITEM || r == ATSPI_ROLE_TREE_ITEM || r == ATSPI_ROLE_TABLE_CELL;
}

// A menu bar's menus are read however deep the menu listing goes (Qt: item, menu, entry, submenu
// item, submenu, entry), hidden as they are, up to about as many entries as the listing takes.
constexpr int kMenueTiefe = 6;
constexpr size_t kMenueHoechstens = 500;
constexpr auto kNachfrageZeit = std::chrono::milliseconds(300);
constexpr auto kNachfragePause = std::chrono::milliseconds(10);

// The window's tree in the walk's reach. A node's extents and children are asked for as soon as
// its own facts are known, its children's as soon as its children and extents have arrived; a
// subtree scrolled out of the window is not descended, as the walk leaves it out, except for the
// elements a nameless button or row takes its name from.
class Gerueste {
 public:
  // `tiefste`: the deepest level read below the roots; none: as deep as the walk visits children.
  Gerueste(Vorrat& v, Leitung l, Uhr::time_point frist, std::optional<int> tiefste = std::nullopt)
      : v_(v), g_(v.grenzen), l_(std::move(l)), frist_(frist),
        tiefste_(tiefste.value_or(v.grenzen.tiefsteEbeneMitKindern + 1)) {}

  // The window's tree from `wurzel`; or, at a depth below it, single elements and what is inside them.
  void lies(const std::string& wurzel) { lies(std::vector<std::string>{wurzel}, 0); }
  void lies(const std::vector<std::string>& wurzeln, int tiefe) {
    for (auto& w : wurzeln) besuche(w, tiefe, 0);
    if (!rufeAlle(l_, rufe_, frist_)) return;
    // Firefox answers (-1, -1, -1, -1) until it has the page's layout from its content process: asked
    // again, so the walk does not find the page without a place. Some elements answer so for good:
    // asked at once, then after a pause only while a round brings answers.
    auto ende = std::min(frist_, Uhr::now() + kNachfrageZeit);
    for (size_t vorher = SIZE_MAX; !unbekannt_.empty() && unbekannt_.size() < vorher;) {
      if (vorher != SIZE_MAX) {
        if (Uhr::now() + kNachfragePause >= ende) return;
        std::this_thread::sleep_for(kNachfragePause);
      }
      vorher = unbekannt_.size();
      auto offen = std::move(unbekannt_);
      unbekannt_.clear();
      rufe_.clear();
      for (auto [p, k] : offen) rahmenRuf(*p, *k, [] {});
      if (!rufeAlle(l_, rufe_, ende)) return;
    }
    // What still answers so has answered for this snapshot: the walk takes that answer.
    for (auto [p, k] : unbekannt_) k->rahmen = AtspiRect{-1, -1, -1, -1};
  }

 private:
  struct Stand {
    int tiefe = 0;
    int rest = 0;  // levels below it whose texts may name a nameless ancestor
    int menue = 0;  // levels below it read even where hidden (a menu bar's menus)
    bool untersucht = true;  // whether the walk examines it (its parent is shown)
    bool imMenue = false;    // its parent is a menu bar or menu
    int offen = 0;
  };
  // An object the cache does not hold, until its facts have arrived.
  struct Neu {
    Knoten k;
    int antworten = 0;
    bool fehlt = false;
  };
  static constexpr int kFakten = 5;

  Vorrat& v_;
  const Grenzen& g_;  // the walk's caps, so the read-ahead covers no more than the walk can reach
  Leitung l_;
  Uhr::time_point frist_;
  int tiefste_;
  size_t menueRest_ = kMenueHoechstens;
  Rufe rufe_;
  std::unordered_map<std::string, Stand> stand_;
  std::unordered_map<std::string, Neu> neu_;
  std::unordered_set<std::string> rolleGefragt_;
  std::optional<AtspiRect> ausschnitt_;
  std::vector<std::pair<const std::string*, Knoten*>> unbekannt_;  // extents not known yet

  void ruf(const std::string& pfad, const char* schnittstelle, const char* methode,
           std::function<void(DBusMessage*)> argumente, std::function<void(DBusMessageIter*)> fertig) {
    rufe_.push_back({pfad, schnittstelle, methode, std::move(argumente), std::move(fertig)});
  }

  void besuche(const std::string& pfad, int tiefe, int rest, int menue = 0, bool untersucht = true,
               bool imMenue = false) {
    if (stand_.size() >= static_cast<size_t>(g_.geprueft) || tiefe > tiefste_) return;
    auto [it, neu] = stand_.try_emplace(pfad, Stand{tiefe, rest, menue, untersucht, imMenue, 0});
    if (!neu) return;
    if (v_.knoten.count(pfad)) weiter(it->first);
    else fakten(it->first);
  }

  // What the cache would have told: role, name, description, states, interfaces.
  void fakten(const std::string& pfad) {
    Neu* n = &neu_[pfad];
    const std::string* p = &pfad;
    auto antwort = [this, n, p](auto setze) {
      return [this, n, p, setze](DBusMessageIter* it) {
        if (!it || !setze(n->k, it)) n->fehlt = true;
        if (++n->antworten < kFakten || n->fehlt) return;
        v_.knoten.emplace(*p, std::move(n->k));
        weiter(*p);
      };
    };
    ruf(pfad, kZugang, "GetRole", {}, antwort([](Knoten& k, DBusMessageIter* it) {
          auto r = vorzeichenlosAus(it);
          if (r) k.rolle = static_cast<AtspiRole>(*r);
          return r.has_value();
        }));
    ruf(pfad, kEigenschaften, "Get", mitTexten(kZugang, "Name"), antwort([](Knoten& k, DBusMessageIter* it) {
          auto t = textAus(it);
          if (t) k.name = std::move(*t);
          return t.has_value();
        }));
    ruf(pfad, kEigenschaften, "Get", mitTexten(kZugang, "Description"),
        antwort([](Knoten& k, DBusMessageIter* it) {
          auto t = textAus(it);
          if (t) k.beschreibung = std::move(*t);
          return t.has_value();
        }));
    ruf(pfad, kZugang, "GetState", {}, antwort([](Knoten& k, DBusMessageIter* it) {
          k.zustaende = zustaendeAus(it);
          return dbus_message_iter_get_arg_type(it) == DBUS_TYPE_ARRAY;
        }));
    ruf(pfad, kZugang, "GetInterfaces", {}, antwort([](Knoten& k, DBusMessageIter* it) {
          if (dbus_message_iter_get_arg_type(it) != DBUS_TYPE_ARRAY) return false;
          DBusMessageIter s;
          for (dbus_message_iter_recurse(it, &s); dbus_message_iter_get_arg_type(&s) == DBUS_TYPE_STRING;
               dbus_message_iter_next(&s)) {
            const char* name = nullptr;
            dbus_message_iter_get_basic(&s, &name);
            k.schnittstellen.emplace_back(name);
          }
          return true;
        }));
  }

  void weiter(const std::string& pfad) {
    Knoten& k = v_.knoten.at(pfad);
    werte(pfad, k);
    // Containers that manage their descendants may hold millions: how many, first (the cache does not say).
    if (!k.kinder && k.hatZustand(ATSPI_STATE_MANAGES_DESCENDANTS)) {
      k.kinderZahl = -1;
      ruf(pfad, kEigenschaften, "Get", mitTexten(kZugang, "ChildCount"),
          [this, kp = &k, p = &pfad](DBusMessageIter* it) {
            if (auto n = ganzAus(it)) kp->kinderZahl = *n;
            gestalt(*p, *kp);
          });
      return;
    }
    gestalt(pfad, k);
  }

  // Extents and children.
  void gestalt(const std::string& pfad, Knoten& k) {
    Stand& s = stand_.at(pfad);
    auto fertig = [this, p = &pfad, sp = &s, kp = &k] {
      if (--sp->offen == 0) entscheide(*p, *sp, *kp);
    };
    s.offen = 1;  // held until both calls are made
    // What its toolkit does not show has no place for the walk, which leaves out what is inside it;
    // its children are asked for all the same, as the walk reads them of every element it examines.
    // Where the walk examines it, a GTK menu in a menu bar or menu is read as a menu entry, which is
    // placed whether shown or not, and a field without a name is placed to look for the label beside it.
    if (!k.rahmen && k.hat(kKomponente) &&
        (!verborgen(v_, k) || (s.untersucht && ((s.imMenue && k.rolle == ATSPI_ROLE_MENU) ||
                                                (feldArtig(k.rolle) && klarerName(k.name, false).empty()))))) {
      ++s.offen;
      rahmenRuf(pfad, k, fertig);
    }
    bool klein = !k.hatZustand(ATSPI_STATE_MANAGES_DESCENDANTS) ||
                 (k.kinderZahl > 0 && static_cast<size_t>(k.kinderZahl) <= g_.kinderJeElement);
    if (s.tiefe <= g_.tiefsteEbeneMitKindern && !k.kinder && klein) {
      ++s.offen;
      ruf(pfad, kZugang, "GetChildren", {}, [this, p = &pfad, kp = &k, fertig](DBusMessageIter* it) {
        if (auto kinder = objekteAus(it, v_.bus)) {
          kp->kinder = std::move(kinder);
          fertig();
        } else if (!it) {
          einzelneKinder(*p, *kp, fertig);  // GTK 4 knows no GetChildren
        } else {
          fertig();
        }
      });
    }
    fertig();
  }

  // The children one by one, all asked at once once their count is known.
  void einzelneKinder(const std::string& pfad, Knoten& k, std::function<void()> fertig) {
    ruf(pfad, kEigenschaften, "Get", mitTexten(kZugang, "ChildCount"),
        [this, p = &pfad, kp = &k, fertig](DBusMessageIter* it) {
          auto n = ganzAus(it);
          if (!n || *n < 0) return fertig();
          if (*n == 0) {
            kp->kinder.emplace();
            return fertig();
          }
          struct Sammlung {
            std::vector<std::string> pfade;
            int offen;
            bool fehlt = false;
          };
          auto sm = std::make_shared<Sammlung>(Sammlung{std::vector<std::string>(*n), *n});
          for (int i = 0; i < *n; ++i)
            ruf(*p, kZugang, "GetChildAtIndex", mitGanzzahl(i), [this, kp, fertig, sm, i](DBusMessageIter* it) {
              const char *bus = nullptr, *kind = nullptr;
              if (!bezugAus(it, bus, kind) || v_.bus != bus) sm->fehlt = true;
              else sm->pfade[i] = kind;
              if (--sm->offen > 0) return;
              if (!sm->fehlt) kp->kinder = std::move(sm->pfade);
              fertig();
            });
        });
  }

  void rolle(const std::string& pfad) {
    if (v_.knoten.count(pfad) || v_.rollen.count(pfad) || pfad.empty() || pfad == kNullPfad ||
        !rolleGefragt_.insert(pfad).second)
      return;
    ruf(pfad, kZugang, "GetRole", {}, [this, pfad](DBusMessageIter* it) {
      if (auto r = vorzeichenlosAus(it)) v_.rollen[pfad] = static_cast<AtspiRole>(*r);
    });
  }

  void rahmenRuf(const std::string& pfad, Knoten& k, std::function<void()> fertig) {
    ruf(pfad, kKomponente, "GetExtents", mitZahl(ATSPI_COORD_TYPE_SCREEN),
        [this, p = &pfad, kp = &k, fertig = std::move(fertig)](DBusMessageIter* it) {
          if (auto r = rahmenAus(it)) {
            if (r->x == -1 && r->y == -1 && r->width == -1 && r->height == -1) unbekannt_.push_back({p, kp});
            else kp->rahmen = *r;
          }
          fertig();
        });
  }

  // What the bridged shapes ask: the option a closed choice shows, a table's size and cells.
  void formen(const std::string& pfad, Knoten& k) {
    if (k.rolle == ATSPI_ROLE_COMBO_BOX && k.kinder) {
      for (size_t i = 0; i < std::min<size_t>(2, k.kinder->size()); ++i) {
        auto kind = v_.knoten.find((*k.kinder)[i]);
        if (kind == v_.knoten.end() || kind->second.ausgewaehlt || !kind->second.hat(kAuswahl)) continue;
        ruf(kind->first, kAuswahl, "GetSelectedChild", mitGanzzahl(0), [kp = &kind->second](DBusMessageIter* it) {
          const char *bus = nullptr, *p = nullptr;
          if (bezugAus(it, bus, p)) kp->ausgewaehlt = p;
        });
      }
    }
    if ((k.rolle != ATSPI_ROLE_TABLE && k.rolle != ATSPI_ROLE_TREE_TABLE) || !k.hat(kTabelle) || k.spalten) return;
    auto zahl = [this, kp = &k, p = &pfad](std::optional<int> Knoten::*feld) {
      return [this, kp, p, feld](DBusMessageIter* it) {
        kp->*feld = ganzAus(it);
        if (kp->spalten && kp->zeilen) zellen(*p, *kp);
      };
    };
    ruf(pfad, kEigenschaften, "Get", mitTexten(kTabelle, "NColumns"), zahl(&Knoten::spalten));
    ruf(pfad, kEigenschaften, "Get", mitTexten(kTabelle, "NRows"), zahl(&Knoten::zeilen));
  }

  // The cells of a small table whose cells sit directly under it, by row and column.
  void zellen(const std::string& pfad, Knoten& k) {
    if (!k.kinder || *k.spalten <= 0 || *k.zeilen <= 0 ||
        static_cast<size_t>(*k.spalten) * static_cast<size_t>(*k.zeilen) > k.kinder->size())
      return;
    for (int z = 0; z < *k.zeilen; ++z)
      for (int sp = 0; sp < *k.spalten; ++sp)
        ruf(pfad, kTabelle, "GetAccessibleAt", mitZahlen(z, sp), [kp = &k, z, sp](DBusMessageIter* it) {
          const char *bus = nullptr, *p = nullptr;
          if (bezugAus(it, bus, p)) kp->zellen[{z, sp}] = p;
        });
  }

  void entscheide(const std::string& pfad, const Stand& s, Knoten& k) {
    bool sichtbar = !verborgen(v_, k);
    bool flaeche = k.rahmen && k.rahmen->width > 0 && k.rahmen->height > 0;
    if (s.tiefe == 0) {
      if (flaeche) ausschnitt_ = *k.rahmen;
    } else if (flaeche && ausschnitt_ && !schneidet(*k.rahmen, *ausschnitt_)) {
      sichtbar = false;
    }
    if (sichtbar) formen(pfad, k);
    if (!k.kinder || s.tiefe > g_.tiefsteEbeneMitKindern) return;
    int rest = std::max(s.rest, nimmtKindText(k.rolle) && klarerName(k.name, false).empty() ? g_.kindTextTiefe : 0);
    int menue = k.rolle == ATSPI_ROLE_MENU_BAR ? kMenueTiefe : s.menue;
    size_t n = std::min(g_.kinderJeElement, k.kinder->size());
    if (!sichtbar && menue > 0 && menueRest_ > 0) {
      n = std::min(n, menueRest_);
      menueRest_ -= n;
    } else if (!sichtbar) {
      n = rest > 0 ? std::min(n, g_.kindTextBreite) : 0;
    }
    int tiefe = s.tiefe + 1;
    for (size_t i = 0; i < n; ++i)
      besuche((*k.kinder)[i], tiefe, rest > 0 && i < g_.kindTextBreite ? rest - 1 : 0, std::max(0, menue - 1),
              sichtbar && s.untersucht, k.rolle == ATSPI_ROLE_MENU_BAR || k.rolle == ATSPI_ROLE_MENU);
    // The walk lists the children of what it leaves out by their roles.
    for (size_t i = n; i < std::min(g_.kinderJeElement, k.kinder->size()); ++i) rolle((*k.kinder)[i]);
  }

  // Texts, values, attributes and labels, for the roles whose reads ask for them.
  void werte(const std::string& pfad, Knoten& k) {
    if (!k.text && textGelesen(k.rolle) && k.hat(kText))
      ruf(pfad, kText, "GetText", mitZahlen(0, -1), [this, kp = &k, p = &pfad](DBusMessageIter* it) {
        auto t = textAus(it);
        if (!t) return;
        if (!t->empty()) {
          kp->text = std::move(*t);
          return;
        }
        // "" may be GTK 4 answering for the whole text: empty only when it has no characters, else
        // asked again up to their count.
        ruf(*p, kEigenschaften, "Get", mitTexten(kText, "CharacterCount"), [this, kp, p](DBusMessageIter* it) {
          auto n = ganzAus(it);
          if (n == 0) kp->text = "";
          if (!n || *n <= 0) return;
          ruf(*p, kText, "GetText", mitZahlen(0, *n), [kp](DBusMessageIter* it) {
            if (auto t = textAus(it)) kp->text = std::move(*t);
          });
        });
      });
    if (!k.wert && zahlGelesen(k.rolle) && k.hat(kWert))
      ruf(pfad, kEigenschaften, "Get", mitTexten(kWert, "CurrentValue"), [kp = &k](DBusMessageIter* it) {
        if (auto d = kommaAus(it)) kp->wert = *d;
      });
    // GTK 4: a button with no action of its own that holds one is a box around it.
    if (!k.aktionen && v_.gezeigt == ATSPI_STATE_VISIBLE && k.rolle == ATSPI_ROLE_PUSH_BUTTON && k.hat(kAktion))
      ruf(pfad, kEigenschaften, "Get", mitTexten(kAktion, "NActions"), [kp = &k](DBusMessageIter* it) {
        if (auto n = ganzAus(it)) kp->aktionen = *n;
      });
    if (!k.beschriftet && (attributeGelesen(k.rolle) || zahlGelesen(k.rolle)) && klarerName(k.name, false).empty())
      ruf(pfad, kZugang, "GetRelationSet", {}, [this, kp = &k](DBusMessageIter* it) {
        if (auto b = beschriftungenAus(it)) kp->beschriftet = std::move(b);
      });
    if (!k.attribute && attributeGelesen(k.rolle))
      ruf(pfad, kZugang, "GetAttributes", {}, [kp = &k](DBusMessageIter* it) { kp->attribute = attributeAus(it); });
  }

  // The first target of each labelled-by relation, when all are in this program.
  std::optional<std::vector<std::string>> beschriftungenAus(DBusMessageIter* it) {
    if (!it || dbus_message_iter_get_arg_type(it) != DBUS_TYPE_ARRAY) return std::nullopt;
    std::vector<std::string> ziele;
    DBusMessageIter feld;
    for (dbus_message_iter_recurse(it, &feld); dbus_message_iter_get_arg_type(&feld) == DBUS_TYPE_STRUCT;
         dbus_message_iter_next(&feld)) {
      DBusMessageIter b;
      dbus_message_iter_recurse(&feld, &b);
      auto art = vorzeichenlosAus(&b);
      if (!art || !dbus_message_iter_next(&b) || dbus_message_iter_get_arg_type(&b) != DBUS_TYPE_ARRAY)
        return std::nullopt;
      if (*art != ATSPI_RELATION_LABELLED_BY) continue;
      DBusMessageIter z;
      dbus_message_iter_recurse(&b, &z);
      if (dbus_message_iter_get_arg_type(&z) != DBUS_TYPE_STRUCT) continue;
      const char *bus = nullptr, *pfad = nullptr;
      if (!bezugAus(&z, bus, pfad) || v_.bus != bus) return std::nullopt;
      ziele.emplace_back(pfad);
    }
    return ziele;
  }

  static GTabelle attributeAus(DBusMessageIter* it) {
    if (!it || dbus_message_iter_get_arg_type(it) != DBUS_TYPE_ARRAY) return nullptr;
    GTabelle t(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    DBusMessageIter feld;
    for (dbus_message_iter_recurse(it, &feld); dbus_message_iter_get_arg_type(&feld) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&feld)) {
      DBusMessageIter e;
      dbus_message_iter_recurse(&feld, &e);
      auto schluessel = textAus(&e);
      if (!schluessel || !dbus_message_iter_next(&e)) return nullptr;
      auto wert = textAus(&e);
      if (!wert) return nullptr;
      g_hash_table_insert(t.get(), g_strdup(schluessel->c_str()), g_strdup(wert->c_str()));
    }
    return t;
  }
};

// Whether the cache holds the program's windows as the program itself counts them and their
// children (GTK 4 fills its cache lazily and counts no children at its root). The root's children
// join the store then: the window choice and the menu search ask for them.
bool passtZumBaum(Vorrat& v, const Leitung& l, const std::string& wurzel, Uhr::time_point frist) {
  std::optional<std::vector<std::string>> fenster;
  std::unordered_map<std::string, int> zahlen;
  auto w = v.knoten.find(wurzel);
  bool gleichViele = false;
  Rufe rufe;
  rufe.push_back({wurzel, kZugang, "GetChildren", {}, [&](DBusMessageIter* it) {
                    fenster = objekteAus(it, v.bus);
                    gleichViele = fenster && (w == v.knoten.end() ||
                                              w->second.kinderZahl == static_cast<int>(fenster->size()));
                    if (!gleichViele) return;
                    for (auto& f : *fenster)
                      rufe.push_back({f, kEigenschaften, "Get", mitTexten(kZugang, "ChildCount"),
                                      [&zahlen, f](DBusMessageIter* it) {
                                        if (auto n = ganzAus(it)) zahlen[f] = *n;
                                      }});
                  }});
  if (!rufeAlle(l, rufe, frist) || !gleichViele) return false;
  for (auto& f : *fenster) {
    auto k = v.knoten.find(f);
    auto n = zahlen.find(f);
    if (k == v.knoten.end() || n == zahlen.end() || n->second != k->second.kinderZahl) return false;
  }
  if (w != v.knoten.end()) w->second.kinder = std::move(fenster);
  return true;
}

}  // namespace

void zeilenVoraus(AtspiAccessible* tabelle, int von, int bis, int spalte, int spalten) {
  Leitung l = leitungZu(tabelle);
  auto v = vorratVon(l.ziel);
  if (!v || von >= bis) return;
  Knoten* t = imVorrat(tabelle);
  std::string pfad = pfadVon(tabelle);
  // The cell handles are memoised in the table's entry; a table the store does not hold keeps them here.
  std::map<std::pair<int, int>, std::string> eigene;
  auto& zellen = t ? t->zellen : eigene;
  Rufe rufe;
  auto rahmen = [&](const std::string& zelle) {
    if (zelle.empty() || zelle == kNullPfad || v->knoten.count(zelle) || v->rahmen.count(zelle)) return;
    rufe.push_back({zelle, kKomponente, "GetExtents", mitZahl(ATSPI_COORD_TYPE_SCREEN), [&v, zelle](DBusMessageIter* it) {
                      if (auto r = rahmenAus(it)) v->rahmen[zelle] = *r;
                    }});
  };
  auto zelle = [&](int z, int s, std::function<void(const std::string&)> danach) {
    if (auto bekannt = zellen.find({z, s}); bekannt != zellen.end()) return danach(bekannt->second);
    rufe.push_back({pfad, kTabelle, "GetAccessibleAt", mitZahlen(z, s), [&, z, s, danach](DBusMessageIter* it) {
                      const char *bus = nullptr, *p = nullptr;
                      if (!bezugAus(it, bus, p) || v->bus != bus) return;
                      zellen[{z, s}] = p;
                      danach(p);
                    }});
  };
  bis = std::min(bis, von + static_cast<int>(v->grenzen.kinderJeElement));
  for (int z = von; z < bis; ++z) zelle(z, spalte, rahmen);
  auto frist = Uhr::now() + grenze();
  if (!rufeAlle(l, rufe, frist) || !t || !t->rahmen) return;
  // The rows on the table's face are read: all their cells, as the walk reads elements.
  std::vector<std::string> gezeigt;
  rufe.clear();
  for (int z = von; z < bis; ++z) {
    auto erste = zellen.find({z, spalte});
    if (erste == zellen.end()) continue;
    auto r = v->knoten.count(erste->second) ? v->knoten.at(erste->second).rahmen : std::nullopt;
    if (auto nur = v->rahmen.find(erste->second); nur != v->rahmen.end()) r = nur->second;
    if (!r || r->y + r->height <= t->rahmen->y || r->y >= t->rahmen->y + t->rahmen->height) continue;
    for (int s = spalte; s < spalte + spalten; ++s)
      zelle(z, s, [&](const std::string& p) {
        if (!p.empty() && p != kNullPfad && !v->knoten.count(p)) gezeigt.push_back(p);
      });
  }
  if (!rufeAlle(l, rufe, frist) || gezeigt.empty()) return;
  Gerueste(*v, l, frist).lies(gezeigt, 1);
}

void kinderVoraus(const std::vector<Objekt>& objekte) {
  if (objekte.empty()) return;
  Leitung l = leitungZu(objekte.front().get());
  auto v = vorratVon(l.ziel);
  if (!v) return;
  Rufe rufe;
  for (auto& o : objekte) {
    if (busVon(o.get()) != l.ziel) continue;
    auto it = v->knoten.find(pfadVon(o.get()));
    if (it == v->knoten.end() || it->second.kinder || it->second.hatZustand(ATSPI_STATE_MANAGES_DESCENDANTS)) continue;
    rufe.push_back({it->first, kZugang, "GetChildren", {}, [&v, kp = &it->second](DBusMessageIter* a) {
                      if (auto kinder = objekteAus(a, v->bus)) kp->kinder = std::move(kinder);
                    }});
  }
  rufeAlle(l, rufe, Uhr::now() + grenze());
}

}  // namespace atspi

using namespace atspi;

namespace {

// Holds a snapshot's store, and the windows, for the snapshot's reads; ends them with the snapshot, under the
// backend's lock.
class Aufnahme {
 public:
  Aufnahme(std::shared_ptr<Vorrat> v, Lage& lage) : vorrat_(std::move(v)), lage_(lage) {
    std::lock_guard sperre(atspiSchloss());
    melde(vorrat_);
    lage_.halte(true);
  }
  ~Aufnahme() {
    std::lock_guard sperre(atspiSchloss());
    lage_.halte(false);
    vergiss(vorrat_);
    vorrat_.reset();
  }
  Aufnahme(const Aufnahme&) = delete;
  Aufnahme& operator=(const Aufnahme&) = delete;

  // Reads ahead, within the snapshot's limits, what the walk will ask of a window.
  void liesVoraus(const Element& fenster) {
    std::lock_guard sperre(atspiSchloss());
    auto* e = alsAtspi(fenster);
    if (!e || !e->obj || e->art != Art::echt || istStumm(vorrat_->bus)) return;
    Leitung l = leitungZu(e->obj.get());
    if (l.ziel != vorrat_->bus) return;
    Gerueste(*vorrat_, l, atspi::Uhr::now() + vorrat_->grenzen.zeit).lies(pfadVon(e->obj.get()));
  }

 private:
  std::shared_ptr<Vorrat> vorrat_;
  Lage& lage_;
};

}  // namespace

std::shared_ptr<Vorrat> AtspiZugang::vorratFuer(const Element& anwendung, const Grenzen& grenzen) {
  std::lock_guard sperre(atspiSchloss());
  auto* e = alsAtspi(anwendung);
  if (!sammeln_ || !e || !e->obj || e->art != Art::echt) return nullptr;
  Leitung l = leitungZu(e->obj.get());
  if (!l.c || istStumm(l.ziel)) return nullptr;
  // A program that lets the call time out is not asked again for a moment. One without a usable
  // cache (none, an empty one, one that does not match its tree) starts with an empty store: the
  // read-ahead then asks each element's facts itself, level by level, as many at once as it can.
  auto frist = atspi::Uhr::now() + grenze();
  std::unique_ptr<DBusMessage, void (*)(DBusMessage*)> antwort(
      rufe(l, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", "GetItems", frist), dbus_message_unref);
  if (istStumm(l.ziel)) return nullptr;
  std::string wurzel = pfadVon(e->obj.get());
  auto v = antwort ? ausCache(l.ziel, antwort.get(), wurzel) : nullptr;
  antwort.reset();
  if (!v || v->knoten.empty() || !passtZumBaum(*v, l, wurzel, atspi::Uhr::now() + grenze())) {
    if (istStumm(l.ziel)) return nullptr;
    Lesung lesung(e->obj.get());
    const bool gtk4 = innen_->istGtk4(lesung, e->obj.get());
    if (gtk4 && v) {
      // GTK 4 answers its cache from its live objects, with the facts its other calls give, but
      // holds only the objects someone has asked for: the facts are kept, the tree is asked for.
      for (auto& [pfad, k] : v->knoten) k.kinder.reset();
    } else {
      v = std::make_shared<Vorrat>();
      v->bus = l.ziel;
    }
    // GTK 4 marks what it shows as visible only.
    if (gtk4) v->gezeigt = ATSPI_STATE_VISIBLE;
    v->grenzen = grenzen;
    // The program and its windows in one go: choosing the window asks for them.
    Gerueste(*v, l, atspi::Uhr::now() + grenze(), 1).lies(wurzel);
    if (istStumm(l.ziel)) return nullptr;
  }
  v->grenzen = grenzen;
  return v;
}

Schnappschuss AtspiZugang::schnappschuss(const Element& anwendung, const Grenzen& grenzen, Ordnung& ordnung,
                                         pelkon::Uhr& uhr) {
  auto v = vorratFuer(anwendung, grenzen);
  if (!v) return schnappschussEinzeln(*this, uhr, anwendung, grenzen, ordnung);
  Aufnahme aufnahme(std::move(v), innen_->lage);
  return schnappschussEinzeln(*this, uhr, anwendung, grenzen, ordnung,
                              [&aufnahme](const Element& fenster) { aufnahme.liesVoraus(fenster); });
}

}  // namespace pelkon
