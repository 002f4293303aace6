// AT-SPI roles in the AX vocabulary.
#include <atspi/atspi.h>

#include <algorithm>

#include "platform/linux/atspi_intern.h"

namespace pelkon {
namespace atspi {

// Both the walk up to an object's window and the role mapping below rely on this list. A role
// added here ends that walk at such an object and is reported as AXWindow, unless axRolle has its
// own case for it.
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

// Takes the AX name that axRolle yields, not an AT-SPI role.
bool istTextRolle(const std::string& r) {
  return r == "AXTextField" || r == "AXTextArea" || r == "AXComboBox" || r == "AXSearchField";
}

}  // namespace atspi

using namespace atspi;

// Elements of the kinds leer, eintrag, menue and zeile are named from the element's own fields
// without asking the program. Only the others go on to read a role through `l`.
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
  // An empty string means the role could not be read, so callers must not take it for a role.
  if (!r) return "";
  switch (*r) {
    case ATSPI_ROLE_PUSH_BUTTON:
      return "AXButton";
    case ATSPI_ROLE_TOGGLE_BUTTON:
      // The role alone does not decide here: a toggle button that can expand becomes a triangle,
      // any other a check box.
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
      // This case can cost further reads, because the answer may depend on the combo box's
      // children.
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
      // Window roles have no case above, so they all arrive here. Any other role keeps AT-SPI's
      // own name, so a page tab reads as "page tab".
      if (istFensterRolle(*r)) return "AXWindow";
      return ausGText(atspi_role_get_name(*r));
  }
}

// A combo box one can type into holds an entry (GTK 3, Qt) or is editable itself.
bool AtspiZugang::Innen::kombiEditierbar(Lesung& l, AtspiElement& e) {
  if (l.hat(ATSPI_STATE_EDITABLE)) return true;
  auto n = l.kinderZahl();
  // Testing `n` first keeps an unread count from being dereferenced. At most four children are
  // looked at: with ten, only 0 to 3, so an entry further back leaves the box an AXPopUpButton.
  for (int i = 0; n && i < std::min(*n, 4); ++i) {
    Objekt k = l.kind(i);
    if (!k) break;
    auto r = rolleVon(l, k.get());
    // A role that could not be read equals neither value, so the search moves on to the next
    // child.
    if (r == ATSPI_ROLE_TEXT || r == ATSPI_ROLE_ENTRY) return true;
  }
  (void)e;
  return false;
}

}  // namespace pelkon
