#pragma once
// What a snapshot read in bulk: the skeleton of a program's tree from the program's own cache and,
// read ahead for the window walk, extents, texts, values and attributes. The backend's reads ask
// it before they ask the program; it lives only as long as its snapshot, so nothing in it goes stale.
#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/grenzen.h"
#include "platform/linux/atspi/buendel.h"
#include "platform/linux/atspi/intern.h"

namespace pelkon::atspi {

// One object as the cache describes it, plus what was read ahead for it. An absent field was not
// read (or its read failed): the backend then asks the program as it always does.
struct Knoten {
  std::string eltern;
  int index = -1;
  int kinderZahl = 0;
  std::vector<std::string> schnittstellen;
  std::string name, beschreibung;
  AtspiRole rolle = ATSPI_ROLE_INVALID;
  int64_t zustaende = 0;  // one bit per AtspiStateType
  // The children's paths in order; none where the cache leaves them out or contradicts itself.
  std::optional<std::vector<std::string>> kinder;

  std::optional<AtspiRect> rahmen;
  std::optional<std::string> text;
  std::optional<double> wert;
  std::optional<int> aktionen;  // read of GTK 4 buttons holding something
  GTabelle attribute;
  // The first target of each labelled-by relation (paths in the same program).
  std::optional<std::vector<std::string>> beschriftet;
  // A selection container's first selected child ("" for none).
  std::optional<std::string> ausgewaehlt;
  // A table's column and row counts, and its cells by row and column ("" for none).
  std::optional<int> spalten, zeilen;
  std::map<std::pair<int, int>, std::string> zellen;

  bool hat(const char* schnittstelle) const;
  bool hatZustand(AtspiStateType s) const;
};

struct Vorrat {
  std::string bus;
  Grenzen grenzen;  // the snapshot's: what is read ahead stays within the walk's reach
  AtspiStateType gezeigt = ATSPI_STATE_SHOWING;  // the state its toolkit marks what it shows with
  std::unordered_map<std::string, Knoten> knoten;
  // Extents of objects it holds nothing else of (the cells that place a big table's rows).
  std::unordered_map<std::string, AtspiRect> rahmen;
  // Roles of objects it holds nothing else of (the children of hidden elements, whose roles the
  // walk reads when it lists their parent's children).
  std::unordered_map<std::string, AtspiRole> rollen;
};

std::string pfadVon(AtspiAccessible* o);
// The object of a path in a program, as libatspi hands it out (one object per path); none for the
// null path and for "".
Objekt objektBei(const std::string& bus, const std::string& pfad);
constexpr auto kNullPfad = "/org/a11y/atspi/null";

// The stored facts of an object, when a snapshot of its program is in progress and the cache had it.
Knoten* imVorrat(AtspiAccessible* o);
// Its extents, or its role, when the store holds only those of it.
const AtspiRect* rahmenImVorrat(AtspiAccessible* o);
std::optional<AtspiRole> rolleImVorrat(AtspiAccessible* o);
std::shared_ptr<Vorrat> vorratVon(const std::string& bus);
void melde(std::shared_ptr<Vorrat> v);
void vergiss(const std::shared_ptr<Vorrat>& v);

// Builds the store from a cache answer (`a((so)(so)(so)iiassusau)`); of the children it keeps
// only that a leaf has none, and nothing for the program's root `wurzel`.
std::shared_ptr<Vorrat> ausCache(const std::string& bus, DBusMessage* antwort, const std::string& wurzel);

// The connection libatspi talks to the program of `o` on.
Leitung leitungZu(AtspiAccessible* o);

// Asks, in one go, for the cells at rows [von, bis) in `spalte` of a table and their extents (what
// places those rows), then for everything of the `spalten` cells from `spalte` on of the rows on
// the table's face.
void zeilenVoraus(AtspiAccessible* tabelle, int von, int bis, int spalte, int spalten);

// Asks, in one go, for the children of those of `objekte` the store holds without them (a search
// about to look through them).
void kinderVoraus(const std::vector<Objekt>& objekte);

// A program that let a call time out counts as not answering for a moment (see Lesung::aus).
void markiereStumm(const std::string& bus);
bool istStumm(const std::string& bus);

// D-Bus calls made by the bulk reads of this process (for measurements).
long& sammelRufe();

}  // namespace pelkon::atspi
