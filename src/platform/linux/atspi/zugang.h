#pragma once
// The accessibility interface over AT-SPI2: other programs' elements in the AX vocabulary.
// GTK and Qt shapes that differ from it (menu titles holding their items, table cells without
// rows, window-relative GTK 4 extents) are bridged here, so the snapshot code needs no change.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fensterverwalter.h"
#include "platform/zugang.h"

namespace pelkon {

namespace atspi {
struct Vorrat;
}

class AtspiZugang : public Zugang {
 public:
  // `fv` tells where windows stand and whose window is on top; without one, the X11 desktop's.
  explicit AtspiZugang(Fensterverwalter* fv = nullptr);
  ~AtspiZugang() override;
  AtspiZugang(const AtspiZugang&) = delete;
  AtspiZugang& operator=(const AtspiZugang&) = delete;

  bool vertraut() override;
  void umVertrauenBitten() override;
  Element anwendung(int32_t pid) override;
  void setzeZeitlimit(double sekunden) override;
  int lies(const Element& el, Attribut a, Wert& wert) override;
  int liesMehrere(const Element& el, const std::vector<Attribut>& attribute, std::vector<Wert>& werte) override;
  int setze(const Element& el, Attribut a, const Wert& wert) override;
  int fuehreAus(const Element& el, Handlung h) override;
  Element elementBei(Punkt p) override;
  int pidVon(const Element& el, int32_t& pid) override;
  // Linux has no announcement service a program can call; screen readers follow focus instead.
  void ansage(const std::string&) override {}
  // Snapshots read the program's cache and read ahead with many calls in flight (sammeln.cpp); the reads
  // of the snapshot then answer from what arrived.
  Schnappschuss schnappschuss(const Element& anwendung, const Grenzen& grenzen, Ordnung& ordnung, Uhr& uhr) override;
  std::unique_ptr<Beobachtung> beobachte(int32_t pid) override;
  // Off: every snapshot reads element by element (comparisons and measurements).
  void setzeSammeln(bool an) { sammeln_ = an; }
  // Whether programs are watched for their changes (off: every pause after an action is waited whole).
  void setzeBeobachten(bool an) { beobachten_ = an; }

  // The program owning the topmost window at a screen point (from the window stacking), or none.
  using FensterSuche = std::function<std::optional<int32_t>(Punkt)>;
  // The deepest element under a screen point inside one program, or nullptr.
  Element elementBeiIn(int32_t pid, Punkt p);

  // A program registered on the accessibility bus.
  struct Anwendung {
    int32_t pid = 0;
    std::string name;  // what the toolkit calls the program
  };
  std::vector<Anwendung> anwendungen();
  // The program whose window the toolkit marks active, with that window's title (`name`). GTK marks it
  // only while the seat has a keyboard.
  std::optional<Anwendung> aktivesFenster();

 private:
  struct Innen;
  // The store of a snapshot's bulk reads, from the program's cache; none where it reads element by element.
  std::shared_ptr<atspi::Vorrat> vorratFuer(const Element& anwendung, const Grenzen& grenzen);
  std::unique_ptr<Fensterverwalter> eigenerVerwalter_;
  std::unique_ptr<Innen> innen_;
  bool sammeln_ = true;
  bool beobachten_ = true;
};

// What the toolkit calls the program of a process on the accessibility bus; empty when it is not there
// or there is no bus. Safe beside every other use of the backend on any thread.
std::string atspiName(int32_t pid);

}  // namespace pelkon
