// AT-SPI roles as the core's roles.
#include <atspi/atspi.h>

#include <algorithm>

#include "platform/linux/atspi/intern.h"

namespace pelkon {
namespace atspi {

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

namespace {

// A role of none of the core's: it keeps its AT-SPI name.
Rollenwert andere(AtspiRole r) { return {Rolle::andere, ausGText(atspi_role_get_name(r))}; }

}  // namespace

}  // namespace atspi

using namespace atspi;

Rollenwert AtspiZugang::Innen::rolle(Lesung& l, AtspiElement& e) {
  switch (e.art) {
    case Art::leer:
      return {Rolle::menueleistenpunkt};
    case Art::eintrag:
      return e.inLeiste ? Rollenwert{Rolle::menueleistenpunkt} : Rollenwert{Rolle::menuepunkt};
    case Art::menue:
      return {Rolle::menue};
    case Art::zeile:
      return {Rolle::zeile};
    case Art::echt:
    case Art::zelle:  // resolved before any read
      break;
  }
  auto r = l.rolle();
  if (!r) return {};
  switch (*r) {
    case ATSPI_ROLE_PUSH_BUTTON:
      // A GTK 4 menu button is a button without actions around the button that presses.
      return huelle(l, e) ? Rollenwert{Rolle::gruppe} : Rollenwert{Rolle::knopf};
    case ATSPI_ROLE_PAGE_TAB:
      return {Rolle::auswahl};  // a page tab or view-switcher button: one of a set, pressed to show its page
    case ATSPI_ROLE_TOGGLE_BUTTON:
      return l.hat(ATSPI_STATE_EXPANDABLE) ? Rollenwert{Rolle::aufklapper} : Rollenwert{Rolle::schalter};
    case ATSPI_ROLE_CHECK_BOX:
      return {Rolle::schalter};
    case ATSPI_ROLE_RADIO_BUTTON:
      return {Rolle::auswahl};
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_TEXT:
      // An entry that takes no input only shows its text (a document viewer's "von 1").
      if (l.zustaende() && !l.hat(ATSPI_STATE_ENABLED) && !l.hat(ATSPI_STATE_SENSITIVE)) return {Rolle::text};
      // A web page's textarea is an entry of several lines.
      return l.hat(ATSPI_STATE_MULTI_LINE) ? Rollenwert{Rolle::textbereich} : Rollenwert{Rolle::textfeld};
    case ATSPI_ROLE_PASSWORD_TEXT:
      return {Rolle::textfeld};
    case ATSPI_ROLE_DOCUMENT_TEXT:
    case ATSPI_ROLE_DOCUMENT_EMAIL:
      return {Rolle::textbereich};
    case ATSPI_ROLE_DOCUMENT_WEB:
    case ATSPI_ROLE_DOCUMENT_FRAME:
      return {Rolle::webbereich};
    case ATSPI_ROLE_COMBO_BOX:
      return kombiEditierbar(l, e) ? Rollenwert{Rolle::kombifeld} : Rollenwert{Rolle::aufklappknopf};
    case ATSPI_ROLE_PUSH_BUTTON_MENU:
      return {Rolle::menueknopf};
    case ATSPI_ROLE_LINK:
      return {Rolle::link};
    case ATSPI_ROLE_TABLE_ROW:
    case ATSPI_ROLE_LIST_ITEM:
    case ATSPI_ROLE_TREE_ITEM:
      return {Rolle::zeile};
    case ATSPI_ROLE_TABLE_CELL:
      return {Rolle::zelle};
    case ATSPI_ROLE_MENU_ITEM:
    case ATSPI_ROLE_CHECK_MENU_ITEM:
    case ATSPI_ROLE_RADIO_MENU_ITEM:
    case ATSPI_ROLE_TEAROFF_MENU_ITEM:
      return {Rolle::menuepunkt};
    case ATSPI_ROLE_SPIN_BUTTON: {
      // One types a number into it (a browser's number input is one); Qt's take text without saying editable.
      if (l.hat(ATSPI_STATE_EDITABLE)) return {Rolle::textfeld};
      GRef<AtspiEditableText> et(atspi_accessible_get_editable_text_iface(e.obj.get()));
      return et ? Rollenwert{Rolle::textfeld} : Rollenwert{Rolle::regler};
    }
    case ATSPI_ROLE_SLIDER:
      return {Rolle::regler};
    case ATSPI_ROLE_IMAGE:
    case ATSPI_ROLE_ICON:
      return {Rolle::bild};
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_CAPTION:
      return {Rolle::text};
    case ATSPI_ROLE_HEADING:
      return {Rolle::ueberschrift};
    case ATSPI_ROLE_MENU_BAR:
      return {Rolle::menueleiste};
    case ATSPI_ROLE_SCROLL_PANE:
      return {Rolle::rollbereich};
    case ATSPI_ROLE_MENU:
    case ATSPI_ROLE_POPUP_MENU:
      return {Rolle::menue};
    case ATSPI_ROLE_APPLICATION:
      return {Rolle::anwendung};
    case ATSPI_ROLE_TERMINAL:
      return {Rolle::terminal};  // VTE's widget and Konsole's part, inside editors and file managers too
    case ATSPI_ROLE_PAGE:
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_BLOCK_QUOTE: {
      // A document viewer's page carries the page's text, a web page's paragraph its words
      // (Firefox keeps them in the paragraph, with no object of their own).
      GRef<AtspiText> t(atspi_accessible_get_text_iface(e.obj.get()));
      return t ? Rollenwert{Rolle::text} : andere(*r);
    }
    case ATSPI_ROLE_FRAME:
      // A frame with nothing inside is a Qt widget drawing a value (a calculator's display),
      // never a window: windows hold their content.
      if (l.kinderZahl() == 0) return {Rolle::text};
      return {Rolle::fenster};
    default:
      if (istFensterRolle(*r)) return {Rolle::fenster};
      return andere(*r);
  }
}

// A button that offers no action of its own and holds a button (GTK 4's menu buttons).
bool AtspiZugang::Innen::huelle(Lesung& l, AtspiElement& e) {
  // Its popover, when open, is its second child.
  if (!istGtk4(l, e.obj.get()) || l.kinderZahl().value_or(0) < 1) return false;
  if (auto n = l.aktionen(); l.aus() || n.value_or(0) > 0) return false;
  Objekt k = l.kind(0);
  return k && rolleVon(l, k.get()) == ATSPI_ROLE_PUSH_BUTTON;
}

// A combo box one can type into holds an entry (GTK 3, Qt) or is editable itself.
bool AtspiZugang::Innen::kombiEditierbar(Lesung& l, AtspiElement& e) {
  return l.hat(ATSPI_STATE_EDITABLE) || kombiFeld(l, e);
}

// The entry inside a combo box, or nullptr: the combo box carries the name, the entry the text
// and the keyboard, so the combo box is presented as one field that reads and writes the entry.
AtspiAccessible* AtspiZugang::Innen::kombiFeld(Lesung& l, AtspiElement& e) {
  if (e.feldGesucht || e.art != Art::echt) return e.feld.get();
  if (l.rolle() != ATSPI_ROLE_COMBO_BOX) return nullptr;
  auto n = l.kinderZahl();
  if (!n) return nullptr;
  for (int i = 0; i < std::min(*n, 4) && !e.feld; ++i) {
    Objekt k = l.kind(i);
    if (!k) return nullptr;
    auto r = rolleVon(l, k.get());
    if (!r) return nullptr;
    if (*r == ATSPI_ROLE_TEXT || *r == ATSPI_ROLE_ENTRY) e.feld = std::move(k);
  }
  e.feldGesucht = true;
  return e.feld.get();
}

std::shared_ptr<AtspiElement> AtspiZugang::Innen::alsKombiFeld(Lesung& l, AtspiElement& e) {
  AtspiAccessible* feld = kombiFeld(l, e);
  if (!feld) return nullptr;
  return kindVon(e, Art::echt, geteilt(feld));
}

}  // namespace pelkon
