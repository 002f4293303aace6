#pragma once
// Accessibility interface: how Pelkon reads and operates other programs: a snapshot of a program in one call
// (schnappschuss.h), and reads, writes and actions by attribute for what acting needs. Attributes and actions
// are the core's enums (attributname.h, handlung.h); Attribut::rolle reads a role's AX name (see rolle.h).

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/attributname.h"
#include "platform/grenzen.h"
#include "platform/handlung.h"
#include "platform/uhr.h"

namespace pelkon {

// Opaque, shared handle of an element of another program. It may outlive the element;
// every later operation on it then fails with an error status.
class ElementKern {
 public:
  virtual ~ElementKern() = default;
};
using Element = std::shared_ptr<ElementKern>;

struct Punkt {
  double x = 0, y = 0;
  bool operator==(const Punkt&) const = default;
};
struct Groesse {
  double breite = 0, hoehe = 0;
  bool operator==(const Groesse&) const = default;
};
// A text range in UTF-16 code units.
struct Bereich {
  int64_t ort = 0, laenge = 0;
  bool operator==(const Bereich&) const = default;
};
// Screen rectangle in points, origin top-left of the primary screen, y downwards.
struct Rechteck {
  double x = 0, y = 0, breite = 0, hoehe = 0;
  bool operator==(const Rechteck&) const = default;
};
struct Zahl {
  double wert = 0;
  bool operator==(const Zahl&) const = default;
};
// The error placeholder of a multi-attribute read (unsupported attribute and the like).
struct AXFehler {
  int code = 0;
  bool operator==(const AXFehler&) const = default;
};

// An attribute value; std::monostate is "none".
using Wert = std::variant<std::monostate, std::string, Zahl, bool, Element, std::vector<Element>, Punkt,
                          Groesse, Bereich, AXFehler>;

// Status codes of the accessibility calls.
namespace status {
inline constexpr int ok = 0;
inline constexpr int fehler = -25200;             // generic failure
inline constexpr int ungueltigesElement = -25202;  // element gone
inline constexpr int kannNichtFertig = -25204;    // cannot complete (also: timed out)
inline constexpr int nichtUnterstuetzt = -25205;  // attribute unsupported
inline constexpr int keinWert = -25212;           // attribute has no value
}  // namespace status

struct Schnappschuss;
class Ordnung;

// A watch on one program for signs that it changed what it shows, from its start on.
class Beobachtung {
 public:
  virtual ~Beobachtung() = default;
  // Waits until the program has shown a change since the watch began and then been quiet for
  // `ruhe`, and at most `hoechstens`. False when it showed no change: the whole time was waited.
  virtual bool warteRuhig(std::chrono::milliseconds hoechstens, std::chrono::milliseconds ruhe) = 0;
};

class Zugang {
 public:
  virtual ~Zugang() = default;

  // Whether Pelkon may use the accessibility interface.
  virtual bool vertraut() = 0;
  // Asks the system to grant (or switch on) accessibility.
  virtual void umVertrauenBitten() = 0;
  // The application element of a process.
  virtual Element anwendung(int32_t pid) = 0;
  // Every request to every program gives up after this many seconds: one limit for the whole process, as
  // the accessibility library of a desktop has it.
  virtual void setzeZeitlimit(double sekunden) = 0;
  // Reads one attribute; returns the status, the value in `wert` (none on failure).
  virtual int lies(const Element& el, Attribut a, Wert& wert) = 0;
  // Reads many attributes in one request: on success `werte` has one entry per attribute,
  // an AXFehler placeholder for unsupported ones (Attribut::unbekannt among them).
  virtual int liesMehrere(const Element& el, const std::vector<Attribut>& attribute, std::vector<Wert>& werte) = 0;
  // Sets an attribute. Attribut::ausgewaehlterText (a text) replaces the selected text of an editable text
  // and, with nothing selected, puts the text in at the caret, which then stands after it.
  virtual int setze(const Element& el, Attribut a, const Wert& wert) = 0;
  virtual int fuehreAus(const Element& el, Handlung h) = 0;
  // The element under a screen point (system wide), or nullptr.
  virtual Element elementBei(Punkt p) = 0;
  // Process id of an element's program; status in the return, pid in `pid`.
  virtual int pidVon(const Element& el, int32_t& pid) = 0;
  // Has assistive technologies read a text out.
  virtual void ansage(const std::string& text) = 0;

  // A snapshot of a program (its application element) within `grenzen`, `uhr` telling the walk's time; the
  // listing decides through `ordnung` what counts. The default reads element by element
  // (schnappschussEinzeln); a backend may read in bulk, with the same result.
  virtual Schnappschuss schnappschuss(const Element& anwendung, const Grenzen& grenzen, Ordnung& ordnung, Uhr& uhr);
  // Starts watching a program (its process); none where nothing of it can be observed.
  virtual std::unique_ptr<Beobachtung> beobachte(int32_t /*pid*/) { return nullptr; }
};

}  // namespace pelkon
