// AT-SPI roles in the AX vocabulary.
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

bool istTextRolle(const std::string& r) {
  return r == "AXTextField" || r == "AXTextArea" || r == "AXComboBox" || r == "AXSearchField";
}

}  // namespace atspi

using namespace atspi;

std::string AtspiZugang::Innen::axRolle(Lesung& l, AtspiElement& e) {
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
      // A GTK 4 menu button is a button without actions around the button that presses.
      return huelle(l, e) ? "AXGroup" : "AXButton";
    case ATSPI_ROLE_PAGE_TAB:
      return "AXRadioButton";  // a page tab or view-switcher button: one of a set, pressed to show its page
    case ATSPI_ROLE_TOGGLE_BUTTON:
      return l.hat(ATSPI_STATE_EXPANDABLE) ? "AXDisclosureTriangle" : "AXCheckBox";
    case ATSPI_ROLE_CHECK_BOX:
      return "AXCheckBox";
    case ATSPI_ROLE_RADIO_BUTTON:
      return "AXRadioButton";
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_TEXT:
      // An entry that takes no input only shows its text (a document viewer's "von 1").
      if (l.zustaende() && !l.hat(ATSPI_STATE_ENABLED) && !l.hat(ATSPI_STATE_SENSITIVE)) return "AXStaticText";
      // A web page's textarea is an entry of several lines.
      return l.hat(ATSPI_STATE_MULTI_LINE) ? "AXTextArea" : "AXTextField";
    case ATSPI_ROLE_PASSWORD_TEXT:
      return "AXTextField";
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
    case ATSPI_ROLE_SPIN_BUTTON: {
      // One types a number into it (a browser's number input is one); Qt's take text without saying editable.
      if (l.hat(ATSPI_STATE_EDITABLE)) return "AXTextField";
      GRef<AtspiEditableText> et(atspi_accessible_get_editable_text_iface(e.obj.get()));
      return et ? "AXTextField" : "AXSlider";
    }
    case ATSPI_ROLE_SLIDER:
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
    case ATSPI_ROLE_SCROLL_PANE:
      return "AXScrollArea";
    case ATSPI_ROLE_MENU:
    case ATSPI_ROLE_POPUP_MENU:
      return "AXMenu";
    case ATSPI_ROLE_APPLICATION:
      return "AXApplication";
    case ATSPI_ROLE_TERMINAL:
      return "AXTerminal";  // VTE's widget and Konsole's part, inside editors and file managers too
    case ATSPI_ROLE_PAGE:
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_BLOCK_QUOTE: {
      // A document viewer's page carries the page's text, a web page's paragraph its words
      // (Firefox keeps them in the paragraph, with no object of their own).
      GRef<AtspiText> t(atspi_accessible_get_text_iface(e.obj.get()));
      return t ? "AXStaticText" : ausGText(atspi_role_get_name(*r));
    }
    case ATSPI_ROLE_FRAME:
      // A frame with nothing inside is a Qt widget drawing a value (a calculator's display),
      // never a window: windows hold their content.
      if (l.kinderZahl() == 0) return "AXStaticText";
      return "AXWindow";
    default:
      if (istFensterRolle(*r)) return "AXWindow";
      return ausGText(atspi_role_get_name(*r));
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
