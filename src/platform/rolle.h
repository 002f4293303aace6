#pragma once
// The roles of elements as the core knows them, with one table: the AX name of each (the vocabulary of
// backends that speak it, and of the attribute reads), the German label of the listing, and what the
// rules need to know of it. Backends map their own roles to these at their edge.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace pelkon {

enum class Rolle : uint8_t {
  andere,  // a platform role of none of these; its platform name travels beside it
  // Listed.
  knopf,
  textfeld,
  textbereich,
  suchfeld,
  schalter,
  auswahl,
  aufklappknopf,
  menueknopf,
  kombifeld,
  link,
  zeile,
  zelle,
  menuepunkt,
  regler,
  aufklapper,
  bild,
  text,
  ueberschrift,
  // Known, never listed.
  fenster,
  gruppe,
  rollbereich,
  webbereich,
  menueleiste,
  menueleistenpunkt,
  menue,
  anwendung,
  terminal,
};

// What a role is to the listing and the rules.
struct Rollenangaben {
  Rolle rolle;
  std::string_view ax;
  std::string_view label;          // in the listing; empty: never listed
  bool feld = false;               // a click focuses it; text is typed into it
  bool schreibbar = false;         // holds text one writes; its value may be set directly
  bool textartig = false;          // listed by its text alone
  bool nimmtKindText = false;      // named after the texts inside it when it has no name
  bool ohneNameGelistet = false;   // listed with neither name nor value: one types into it
  bool rollt = false;              // a part that scrolls
};

const Rollenangaben& angaben(Rolle r);
// The first role listed under the same label (a pop-up and a menu button are both "Menüknopf"); an unlisted
// role is itself.
Rolle gelistetWie(Rolle r);
// The role an AX name stands for; andere for any other name.
Rolle rolleAusAx(std::string_view ax);

// A role with its platform name, which only a role of none of the table's carries.
struct Rollenwert {
  Rollenwert(Rolle r = Rolle::andere, std::string p = {}) : rolle(r), plattform(std::move(p)) {}
  Rolle rolle;
  std::string plattform;
  bool operator==(const Rollenwert&) const = default;
};
// The platform's own text for a role: the AX name, or for andere its platform name.
std::string axText(const Rollenwert& r);
Rollenwert rollenwertAusAx(std::string_view ax);

// The refinements of a role that the rules look at.
enum class Unterrolle : uint8_t {
  keine,
  passwort,  // a field whose text never leaves its program
  terminal,  // a terminal's widget: said by its subrole too, so a child's read tells it
  zahlfeld,  // a field that holds a single number
};
std::string_view axName(Unterrolle u);
Unterrolle unterrolleAusAx(std::string_view ax);

}  // namespace pelkon
