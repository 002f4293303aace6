#pragma once
// A snapshot of a program as the accessibility interface gives it in one call: the elements of the window
// it walked, each with the facts the listing needs, typed, and the menu commands; within the limits given.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/grenzen.h"
#include "platform/rolle.h"
#include "platform/uhr.h"
#include "platform/zugang.h"

namespace pelkon {

// One element the walk examined.
struct Knoten {
  Element el;
  Rollenwert rolle;
  Unterrolle unterrolle = Unterrolle::keine;
  std::string name;  // the first of title, description, placeholder and help that is not empty
  std::string wert;  // a number as the platform writes it, a switch as 1 or 0
  Rechteck rahmen;
  bool fokus = false;
  std::optional<bool> aktiv;  // none where the program does not say
  std::vector<Element> kinder;
  int ebene = 0;         // 0: the window itself
  bool inZeile = false;  // inside a row or cell that takes it into its own name
  // The texts inside it, joined by " · ", where the listing asked for them.
  std::optional<std::string> kindText;
};

struct Menuebefehl {
  Element el;
  std::string pfad;  // the titles from the menu bar down, joined by " > "
};

struct Schnappschuss {
  std::string fenster;  // the title of the window walked last
  // Every element examined, in the walk's order (each element before what is inside it); a window walked
  // after one that listed nothing follows with its own elements from level 0.
  std::vector<Knoten> knoten;
  std::vector<Menuebefehl> menue;
};

// What the listing decides while the snapshot is read; the walk asks it about every element as it comes.
class Ordnung {
 public:
  virtual ~Ordnung() = default;
  // Whether the element is listed. `kindText` reads the texts inside it (and keeps them in the node);
  // `kinderInZeile` turns true when what lies inside it belongs to its name.
  virtual bool listet(const Knoten& k, const std::function<std::string()>& kindText, bool& kinderInZeile) = 0;
  // A menu title as the listing writes it; an empty one hides the entry and what is below it.
  virtual std::string menuetitel(const std::string& roh) = 0;
};

// The facts of one element, in one request; an element that cannot be read has no role.
Knoten knotenVon(Zugang& z, const Element& el);
// The texts inside an element, as a nameless one is named after them.
std::string kindTextVon(Zugang& z, const Element& el, const Grenzen& g, int ebene = 0);

// The snapshot read element by element: the window in focus (else the main one, else the first), and when
// that lists nothing the program's other windows; the menu bar. `vorDemFenster` is called before a window is
// walked (a backend reads ahead there).
Schnappschuss schnappschussEinzeln(Zugang& z, Uhr& uhr, const Element& anwendung, const Grenzen& g, Ordnung& o,
                                   const std::function<void(const Element&)>& vorDemFenster = {});

}  // namespace pelkon
