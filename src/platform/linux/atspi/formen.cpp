// The bridged shapes: GTK menu objects as entry and menu, table rows built over bare cells.
#include <atspi/atspi.h>

#include <algorithm>

#include "platform/linux/atspi/intern.h"
#include "platform/linux/atspi/vorrat.h"

namespace pelkon {

using namespace atspi;

// Whether a table lists its cells directly (GTK 3 tree views) and so needs rows built. A table whose
// counts cannot hold the cells it shows (a file view's icons: 0 rows, yet a cell per file) is left
// as its children are: what is on screen counts, not what the table says of itself.
bool AtspiZugang::Innen::zellenDirekt(Lesung& l, AtspiAccessible* o) {
  auto r = l.rolle();
  if (!r || (*r != ATSPI_ROLE_TABLE && *r != ATSPI_ROLE_TREE_TABLE)) return false;
  GRef<AtspiTable> t(atspi_accessible_get_table_iface(o));
  if (!t) return false;
  auto n = l.kinderZahl();
  if (!n || *n == 0) return false;
  Objekt letztes = l.kind(*n - 1);
  if (!letztes || rolleVon(l, letztes.get()) != ATSPI_ROLE_TABLE_CELL) return false;
  auto spalten = spaltenVon(l, t.get());
  auto reihen = zeilenVon(l, t.get());
  if (!spalten || !reihen) return false;
  return *spalten > 0 && *reihen > 0 && static_cast<long>(*spalten) * *reihen <= *n;
}

namespace {

// What a button draws as its label: text, icons and the boxes holding them.
bool nurBeschriftung(std::optional<AtspiRole> r) {
  return r && (*r == ATSPI_ROLE_LABEL || *r == ATSPI_ROLE_STATIC || *r == ATSPI_ROLE_IMAGE || *r == ATSPI_ROLE_ICON ||
               *r == ATSPI_ROLE_PANEL || *r == ATSPI_ROLE_FILLER);
}

// Whether a box inside an element is drawn on it (its label's box), not beside it: a tab's page is a
// box of the tab that shows below it (a mail program's header tab holds the recipient rows).
bool innerhalb(Lesung& l, AtspiAccessible* k) {
  auto r = rolleVon(l, k);
  if (r != ATSPI_ROLE_PANEL && r != ATSPI_ROLE_FILLER) return true;
  auto aussen = l.rahmen();
  Lesung kl(k);
  auto innen = kl.rahmen();
  if (!aussen || !innen || aussen->x <= kVerborgen || innen->x <= kVerborgen || innen->width <= 0 ||
      innen->height <= 0)
    return true;
  return std::max(aussen->x, innen->x) < std::min(aussen->x + aussen->width, innen->x + innen->width) &&
         std::max(aussen->y, innen->y) < std::min(aussen->y + aussen->height, innen->y + innen->height);
}

}  // namespace

// A named button, tab or menu item whose inner label repeats its name (GTK 4): the label is
// part of it, not an element of its own.
bool AtspiZugang::Innen::beschriftetSichSelbst(Lesung& l, AtspiElement& e) {
  if (e.art != Art::echt) return false;
  auto r = l.rolle();
  if (!r) return false;
  switch (*r) {
    case ATSPI_ROLE_PUSH_BUTTON:
    case ATSPI_ROLE_TOGGLE_BUTTON:
    case ATSPI_ROLE_PAGE_TAB:
    case ATSPI_ROLE_MENU_ITEM:
    case ATSPI_ROLE_CHECK_MENU_ITEM:
    case ATSPI_ROLE_RADIO_MENU_ITEM:
    case ATSPI_ROLE_CHECK_BOX:
    case ATSPI_ROLE_RADIO_BUTTON:
      break;
    default:
      return false;
  }
  if (l.kinderZahl().value_or(0) == 0) return false;
  auto n = l.name();
  return n && !klarerName(*n, istGtk4(l, e.obj.get())).empty();
}

// A text, heading or named link or button whose words Chromium repeats in "static" children of
// its own: the words are the element's, not elements of their own.
bool AtspiZugang::Innen::traegtSeinenText(Lesung& l, AtspiElement& e) {
  if (e.art != Art::echt || l.kinderZahl().value_or(0) == 0) return false;
  const Rolle r = rolle(l, e).rolle;
  if (angaben(r).textartig) return true;
  if (r != Rolle::link && r != Rolle::knopf) return false;
  auto n = l.name();
  return n && !klarerName(*n, false).empty();
}

// LibreOffice places its root pane, and all inside it, as if the native menu bar above it were not
// there: the box holding the pane shows where it is. A pane the size of its box, reported elsewhere,
// is off by the difference.
void AtspiZugang::Innen::verschobeneWurzel(Lesung& l, AtspiElement& eltern, AtspiElement& wurzel) {
  if (istGtk4(l, eltern.obj.get())) return;
  auto aussen = l.rahmen();
  Lesung wl(wurzel.obj.get());
  auto innen = wl.rahmen();
  if (!aussen || !innen || aussen->x <= kVerborgen || aussen->y <= kVerborgen || innen->x <= kVerborgen ||
      innen->y <= kVerborgen || aussen->width != innen->width || aussen->height != innen->height)
    return;
  wurzel.wurzelVersatz.x += aussen->x - innen->x;
  wurzel.wurzelVersatz.y += aussen->y - innen->y;
}

std::vector<Element> AtspiZugang::Innen::kinder(Lesung& l, AtspiElement& e) {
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
  if (e.art == Art::echt && istBlatt(l)) return blattZeilen(l, e);
  if (e.art == Art::echt && zellenDirekt(l, e.obj.get())) return zeilen(l, e);
  auto n = l.kinderZahl();
  if (!n) return r;
  AtspiAccessible* feld = kombiFeld(l, e);  // part of the combo box itself
  bool beschriftet = beschriftetSichSelbst(l, e);
  bool textTraeger = traegtSeinenText(l, e);
  // What a plain box hands down as the name of what it holds (up to eight boxes deep).
  std::string huelle, beschreibung;
  int tiefe = 0;
  if (e.art == Art::echt && (*rolle == ATSPI_ROLE_PANEL || *rolle == ATSPI_ROLE_FILLER)) {
    bool gtk4 = istGtk4(l, e.obj.get());
    huelle = klarerName(l.name().value_or(""), gtk4);
    beschreibung = klarerName(l.beschreibung().value_or(""), gtk4);
    tiefe = 1;
    if (huelle.empty() && !e.huelle.empty() && e.huellenTiefe < 8) {
      huelle = e.huelle;
      tiefe = e.huellenTiefe + 1;
    }
  }
  for (int i = 0; i < *n; ++i) {
    Objekt k = l.kind(i);
    if (l.aus()) break;
    if (!k) continue;
    if (feld && k.get() == feld) continue;
    if (beschriftet && nurBeschriftung(rolleVon(l, k.get())) && innerhalb(l, k.get())) continue;
    if (textTraeger && rolleVon(l, k.get()) == ATSPI_ROLE_STATIC) continue;
    // GTK 3 keeps renderers a row does not show as cells of no width, repeating the shown text
    // (Thunar's side pane: "Orte · Orte").
    if (*rolle == ATSPI_ROLE_TABLE_CELL && rolleVon(l, k.get()) == ATSPI_ROLE_TABLE_CELL) {
      Lesung kl(k.get());
      auto r = kl.rahmen();
      if (kl.aus()) {
        l.fehlschlag(kl.status());
        break;
      }
      if (r && r->x > kVerborgen && (r->width <= 0 || r->height <= 0)) continue;
    }
    // GTK: a menu title (or submenu entry) is a "menu" object holding its items directly.
    if (menueArtig && rolleVon(l, k.get()) == ATSPI_ROLE_MENU) {
      auto eintrag = kindVon(e, Art::eintrag, std::move(k));
      eintrag->inLeiste = *rolle == ATSPI_ROLE_MENU_BAR && e.art == Art::echt;
      r.push_back(std::move(eintrag));
    } else {
      auto kind = kindVon(e, Art::echt, std::move(k));
      if (rolleVon(l, kind->obj.get()) == ATSPI_ROLE_ROOT_PANE) verschobeneWurzel(l, e, *kind);
      if (!huelle.empty()) {
        kind->huelle = huelle;
        kind->huellenTiefe = tiefe;
      }
      kind->elternBeschreibung = beschreibung;
      if (!menueArtig && istGtk4(l, e.obj.get())) {
        auto kr = rolleVon(l, kind->obj.get());
        if (kr == ATSPI_ROLE_MENU || kr == ATSPI_ROLE_DIALOG || kr == ATSPI_ROLE_WINDOW) {
          Lesung kl(kind->obj.get());
          if (auto v = aufklappVersatz(kl, kind->obj.get())) kind->aufklappVersatz = v;
        }
      }
      r.push_back(std::move(kind));
    }
  }
  return r;
}

// Column headers, then one row element per table row.
std::vector<Element> AtspiZugang::Innen::zeilen(Lesung& l, AtspiElement& e) {
  std::vector<Element> r;
  GRef<AtspiTable> t(atspi_accessible_get_table_iface(e.obj.get()));
  if (!t) return r;
  auto sp = spaltenVon(l, t.get());
  if (!sp) return r;
  auto rz = zeilenVon(l, t.get());
  if (!rz) return r;
  int spalten = *sp, reihen = *rz;
  auto n = l.kinderZahl().value_or(0);
  for (int i = 0; i < std::min(spalten, n); ++i) {
    Objekt k = l.kind(i);
    if (!k) break;
    if (rolleVon(l, k.get()) == ATSPI_ROLE_TABLE_COLUMN_HEADER) r.push_back(kindVon(e, Art::echt, std::move(k)));
  }
  auto rahmen = bildschirmRahmen(l, e.obj.get(), e.fenster.get());
  // A scrolled table lists from its first row on screen; no reader takes more than a few hundred.
  int erste = rahmen ? ersteSichtbareZeile(l, t.get(), *rahmen, reihen) : 0;
  reihen = std::min(reihen, erste + 1000);
  // Each row is placed by its first cell: looked up for all rows in one go.
  zeilenVoraus(e.obj.get(), erste, reihen, 0, spalten);
  for (int z = erste; z < reihen; ++z) {
    auto zeile = kindVon(e, Art::zeile, geteilt(e.obj.get()), z);
    zeile->spalten = spalten;
    zeile->tabelle = rahmen;
    r.push_back(std::move(zeile));
  }
  return r;
}

// The first row on screen: the cell under the table's top left corner (below its headers),
// moved up while the row before still shows. 0 when nothing answers.
int AtspiZugang::Innen::ersteSichtbareZeile(Lesung& l, AtspiTable* t, const Rechteck& rahmen, int reihen) {
  if (reihen <= 0 || rahmen.x <= kVerborgen || l.aus()) return 0;
  GRef<AtspiComponent> k(atspi_accessible_get_component_iface(reinterpret_cast<AtspiAccessible*>(t)));
  if (!k) return 0;
  Punkt v = istRelativ(l, reinterpret_cast<AtspiAccessible*>(t)) ? versatzVon(l, reinterpret_cast<AtspiAccessible*>(t), nullptr)
                                                                : Punkt{};
  int zeile = -1;
  for (int dy = 4; dy < std::min(rahmen.hoehe, 120.0) && zeile < 0 && !l.aus(); dy += 12) {
    GError* f = nullptr;
    Objekt zelle(atspi_component_get_accessible_at_point(k.get(), static_cast<gint>(rahmen.x - v.x + 4),
                                                         static_cast<gint>(rahmen.y - v.y + dy),
                                                         ATSPI_COORD_TYPE_SCREEN, &f));
    if (!l.ok(f)) return 0;
    if (!zelle || rolleVon(l, zelle.get()) != ATSPI_ROLE_TABLE_CELL) continue;
    int index = atspi_accessible_get_index_in_parent(zelle.get(), &f);
    if (!l.ok(f) || index < 0) return 0;
    zeile = atspi_table_get_row_at_index(t, index, &f);
    if (!l.ok(f)) return 0;
  }
  if (zeile <= 0 || zeile >= reihen) return 0;
  // The row above may still show in part.
  Objekt davor = zelleVon(l, t, zeile - 1, 0);
  if (l.aus() || !davor) return zeile;
  Lesung dl(davor.get());
  auto r = dl.rahmen();
  if (r && r->x > kVerborgen && r->y + r->height > rahmen.y - v.y) --zeile;
  return zeile;
}

// A table that manages its descendants and has more of them than anyone reads (a spreadsheet's
// millions of cells). One that heads its cells with its column headers (a tree view of many rows)
// is listed by its rows like any other table, however many it has.
bool AtspiZugang::Innen::istBlatt(Lesung& l) {
  auto r = l.rolle();
  if (!r || (*r != ATSPI_ROLE_TABLE && *r != ATSPI_ROLE_TREE_TABLE) || !l.hat(ATSPI_STATE_MANAGES_DESCENDANTS))
    return false;
  if (l.kinderZahl().value_or(0) <= 20000) return false;
  Objekt erstes = l.kind(0);
  return !l.aus() && !(erstes && rolleVon(l, erstes.get()) == ATSPI_ROLE_TABLE_COLUMN_HEADER);
}

// The rows of such a table that are on screen, each holding its cells on screen: the cells
// under the table's top left and bottom right corners bound them.
std::vector<Element> AtspiZugang::Innen::blattZeilen(Lesung& l, AtspiElement& e) {
  std::vector<Element> r;
  GRef<AtspiTable> t(atspi_accessible_get_table_iface(e.obj.get()));
  GRef<AtspiComponent> k(atspi_accessible_get_component_iface(e.obj.get()));
  auto rahmen = bildschirmRahmen(l, e.obj.get(), e.fenster.get(), std::nullopt, e.wurzelVersatz);
  if (!t || !k || !rahmen || rahmen->x <= kVerborgen || rahmen->breite < 8 || rahmen->hoehe < 8) return r;
  // The hit test takes the places the program itself reports.
  Punkt v = istRelativ(l, e.obj.get()) ? versatzVon(l, e.obj.get(), e.fenster.get()) : Punkt{};
  v.x += e.wurzelVersatz.x;
  v.y += e.wurzelVersatz.y;
  auto zelleBei = [&](double x, double y) -> std::optional<std::pair<int, int>> {
    if (l.aus()) return std::nullopt;
    GError* f = nullptr;
    Objekt z(atspi_component_get_accessible_at_point(k.get(), static_cast<gint>(x - v.x), static_cast<gint>(y - v.y),
                                                     ATSPI_COORD_TYPE_SCREEN, &f));
    if (!l.ok(f) || !z) return std::nullopt;
    int index = atspi_accessible_get_index_in_parent(z.get(), &f);
    if (!l.ok(f) || index < 0) return std::nullopt;
    int zeile = atspi_table_get_row_at_index(t.get(), index, &f);
    if (!l.ok(f)) return std::nullopt;
    int spalte = atspi_table_get_column_at_index(t.get(), index, &f);
    if (!l.ok(f) || zeile < 0 || spalte < 0) return std::nullopt;
    return std::pair{zeile, spalte};
  };
  auto oben = zelleBei(rahmen->x + 2, rahmen->y + 2);
  auto unten = zelleBei(rahmen->x + rahmen->breite - 3, rahmen->y + rahmen->hoehe - 3);
  if (!oben || !unten || unten->first < oben->first || unten->second < oben->second) return r;
  int spalten = std::min(unten->second - oben->second + 1, 64);
  int letzte = std::min(unten->first, oben->first + 200);
  // The cells on screen, all in one go.
  zeilenVoraus(e.obj.get(), oben->first, letzte + 1, oben->second, spalten);
  for (int z = oben->first; z <= letzte; ++z) {
    auto zeile = kindVon(e, Art::zeile, geteilt(e.obj.get()), z);
    zeile->spalten = spalten;
    zeile->ersteSpalte = oben->second;
    zeile->tabelle = rahmen;
    r.push_back(std::move(zeile));
  }
  return r;
}

// The cells of a row, as handles looked up when read: rows scrolled out of sight cost nothing.
std::vector<Element> AtspiZugang::Innen::zellen(Lesung&, AtspiElement& e) {
  std::vector<Element> r;
  for (int s = 0; s < e.spalten; ++s) {
    auto zelle = kindVon(e, Art::zelle, geteilt(e.obj.get()), e.zeile);
    zelle->spalte = e.ersteSpalte + s;
    r.push_back(std::move(zelle));
  }
  return r;
}

// A row spans its table's width at the height of its first cell.
std::optional<Rechteck> AtspiZugang::Innen::zeilenRahmen(Lesung& l, AtspiElement& e) {
  GRef<AtspiTable> t(atspi_accessible_get_table_iface(e.obj.get()));
  if (!t || e.spalten <= 0 || l.aus()) return std::nullopt;
  Objekt z = zelleVon(l, t.get(), e.zeile, e.ersteSpalte);
  if (l.aus() || !z) return std::nullopt;
  Lesung zl(z.get());
  auto r = bildschirmRahmen(zl, z.get(), e.fenster.get(), std::nullopt, e.wurzelVersatz);
  if (zl.aus()) {
    l.fehlschlag(zl.status());
    return std::nullopt;
  }
  if (!r || !e.tabelle || r->x <= kVerborgen || e.tabelle->x <= kVerborgen) return r;
  return Rechteck{e.tabelle->x, r->y, e.tabelle->breite, r->hoehe};
}

// Whether an element can still be operated: it is one of ours and its program still has it.
bool AtspiZugang::Innen::lebt(AtspiElement* e) {
  if (!e || !loese(*e)) return false;
  if (!e->obj) return true;
  Lesung l(e->obj.get());
  return l.zustaende() != nullptr;
}

// Turns a cell handle into the cell itself; false when the table no longer has it.
bool AtspiZugang::Innen::loese(AtspiElement& e) {
  if (e.art != Art::zelle) return true;
  // Through a read, so a program that stopped answering costs no further time-out.
  Lesung l(e.obj.get());
  if (l.aus()) return false;
  GRef<AtspiTable> t(atspi_accessible_get_table_iface(e.obj.get()));
  if (!t) return false;
  Objekt z = zelleVon(l, t.get(), e.zeile, e.spalte);
  if (l.aus() || !z) return false;
  e.obj = std::move(z);
  e.art = Art::echt;
  return true;
}

}  // namespace pelkon
