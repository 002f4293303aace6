#pragma once
// One listed element and one menu command of a snapshot.

#include <string>
#include <string_view>

#include "platform/rolle.h"
#include "platform/zugang.h"
#include "rules/text.h"

namespace pelkon {

struct Teil {
  Element el;
  Rolle rolle = Rolle::andere;
  std::string name;
  std::string wert;
  Rechteck rahmen;
  bool aktiv = false;
  // The name before shortening: a sensitive word past the cut must still be asked about.
  std::string ganzerName;
  // The platform's name of a role the table does not list (an element read again may have any role).
  std::string plattformRolle;

  // The role as the listing and the messages name it: the German label, or the platform's name.
  std::string_view label() const;
};

struct Befehl {
  Element el;
  std::string pfad;  // menu titles joined by " > "
};

// Whether `jetzt` is still the element `vorher` was: the same role and name, and for one without a name
// (a text) the same value. A field's value may change, its name may not.
bool gleich(const Teil& vorher, const Teil& jetzt);

// One line of the listing for any text (see text::einzeilig).
using text::einzeilig;

// Collapses white space and shortens to n user-perceived characters plus "…".
std::string kuerze(std::string_view text, int n);

}  // namespace pelkon
