// Changing things: setting attributes, selecting and pressing.
#include <atspi/atspi.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/linux/atspi/intern.h"

namespace pelkon {

using namespace atspi;

namespace {

// The status of a call that wants to change something: its error, else whether it did.
// `f` is taken by reference so that it is read after the call in the other argument set it.
int ergebnis(GError*& f, bool ok) {
  GFehler halter(std::exchange(f, nullptr));
  if (halter) return zeitUeberschritten(halter.get()) ? status::kannNichtFertig : status::ungueltigesElement;
  return ok ? status::ok : status::fehler;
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

int setzeWert(AtspiElement& e, const Wert& w) {
  GError* f = nullptr;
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

// Replaces the selection, or puts the text in at the caret; the caret then stands after it.
int setzeAuswahlText(AtspiElement& e, const Wert& w) {
  GError* f = nullptr;
  auto* neu = std::get_if<std::string>(&w);
  GRef<AtspiText> t(atspi_accessible_get_text_iface(e.obj.get()));
  GRef<AtspiEditableText> et(atspi_accessible_get_editable_text_iface(e.obj.get()));
  if (!neu || !t || !et) return status::nichtUnterstuetzt;
  gint ort = atspi_text_get_caret_offset(t.get(), &f);
  if (f || ort < 0) return ergebnis(f, false);
  if (atspi_text_get_n_selections(t.get(), nullptr) > 0) {
    AtspiRange* r = atspi_text_get_selection(t.get(), 0, nullptr);
    if (r && r->end_offset > r->start_offset &&
        atspi_editable_text_delete_text(et.get(), r->start_offset, r->end_offset, &f))
      ort = r->start_offset;
    g_free(r);
    if (f) return ergebnis(f, false);
  }
  const auto laenge = static_cast<gint>(g_utf8_strlen(neu->c_str(), -1));
  if (!atspi_editable_text_insert_text(et.get(), ort, neu->c_str(), static_cast<gint>(neu->size()), &f) || f)
    return ergebnis(f, false);
  atspi_text_set_caret_offset(t.get(), ort + laenge, &f);
  return ergebnis(f, true);
}

int setzeAuswahlBereich(AtspiElement& e, const Wert& w) {
  GError* f = nullptr;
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

}  // namespace

int AtspiZugang::Innen::setze(AtspiElement& e, Attribut a, const Wert& w) {
  GError* f = nullptr;
  const bool imKombiFeld = a == Attribut::fokussiert || a == Attribut::wert || a == Attribut::auswahlBereich;
  if (e.art == Art::echt && imKombiFeld) {
    Lesung l(e.obj.get());
    if (auto feld = alsKombiFeld(l, e)) return setze(*feld, a, w);
  }
  switch (a) {
    case Attribut::fokussiert: {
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
    case Attribut::ausgewaehlt:
      if (!std::holds_alternative<bool>(w) || !std::get<bool>(w)) return status::nichtUnterstuetzt;
      return waehle(e);
    case Attribut::wert:
      if (e.art != Art::echt) return status::nichtUnterstuetzt;
      return setzeWert(e, w);
    case Attribut::ausgewaehlterText:
      if (e.art != Art::echt) return status::nichtUnterstuetzt;
      return setzeAuswahlText(e, w);
    case Attribut::auswahlBereich:
      if (e.art != Art::echt) return status::nichtUnterstuetzt;
      return setzeAuswahlBereich(e, w);
    default:
      return status::nichtUnterstuetzt;
  }
}

// Selecting a row selects it in its table; anything else through its parent's selection.
int AtspiZugang::Innen::waehle(AtspiElement& e) {
  GError* f = nullptr;
  // Selecting adds to what is selected; a click selects one row alone, so the others go first
  // (a Delete after it must not take rows the user never chose).
  if (e.art == Art::zeile) {
    GRef<AtspiTable> t(atspi_accessible_get_table_iface(e.obj.get()));
    if (!t) return status::ungueltigesElement;
    GFeld gewaehlt(atspi_table_get_selected_rows(t.get(), &f));
    if (f) return ergebnis(f, false);
    for (guint i = 0; gewaehlt && i < gewaehlt->len; ++i) {
      int z = g_array_index(gewaehlt.get(), gint, i);
      if (z != e.zeile) atspi_table_remove_row_selection(t.get(), z, &f);
      if (f) return ergebnis(f, false);
    }
    bool ganz = atspi_table_add_row_selection(t.get(), e.zeile, &f);
    if (f || ganz) return ergebnis(f, ganz);
    // A spreadsheet selects no whole rows this way (and reports its cells' places off by its menu
    // bar's height, so a click at the row's centre lands in another row): its cursor goes to the
    // row's first cell on screen, as a click into that cell does.
    Objekt zelle(atspi_table_get_accessible_at(t.get(), e.zeile, e.ersteSpalte, &f));
    if (f || !zelle) return ergebnis(f, false);
    GRef<AtspiComponent> k(atspi_accessible_get_component_iface(zelle.get()));
    if (!k) return status::nichtUnterstuetzt;
    return ergebnis(f, atspi_component_grab_focus(k.get(), &f));
  }
  if (e.art == Art::leer) return status::nichtUnterstuetzt;
  Objekt eltern(atspi_accessible_get_parent(e.obj.get(), &f));
  if (f || !eltern) return ergebnis(f, false);
  int index = atspi_accessible_get_index_in_parent(e.obj.get(), &f);
  if (f || index < 0) return ergebnis(f, false);
  GRef<AtspiSelection> s(atspi_accessible_get_selection_iface(eltern.get()));
  if (!s) return status::nichtUnterstuetzt;
  int andere = atspi_selection_get_n_selected_children(s.get(), &f);
  if (f) return ergebnis(f, false);
  if (andere > 1 || (andere == 1 && !atspi_selection_is_child_selected(s.get(), index, &f))) {
    if (f) return ergebnis(f, false);
    atspi_selection_clear_selection(s.get(), &f);
    if (f) return ergebnis(f, false);
  }
  return ergebnis(f, atspi_selection_select_child(s.get(), index, &f));
}

int AtspiZugang::Innen::fuehreAus(AtspiElement& e, Handlung h) {
  if (e.art == Art::leer) return status::nichtUnterstuetzt;
  if (e.art == Art::zeile) return h == Handlung::druecken ? waehle(e) : status::nichtUnterstuetzt;
  switch (h) {
    case Handlung::hervorholen:
      return setze(e, Attribut::fokussiert, true);
    case Handlung::druecken:
    case Handlung::menueZeigen:
      break;
    default:
      return status::nichtUnterstuetzt;
  }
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
  std::vector<std::string> gesucht = h == Handlung::menueZeigen
                                         ? std::vector<std::string>{"showmenu", "menu.popup", "popup"}
                                         : std::vector<std::string>{"press", "click", "activate", "toggle"};
  // Else the first action, unless it is one of GTK 4's widget actions ("clipboard.copy" on a
  // label): running that would report a press that did nothing.
  int wahl = h == Handlung::menueZeigen || namen[0].find('.') != std::string::npos ? -1 : 0;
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

}  // namespace pelkon
