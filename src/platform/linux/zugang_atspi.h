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

#include "platform/zugang.h"

namespace pelkon {

class AtspiZugang : public Zugang {
 public:
  AtspiZugang();
  ~AtspiZugang() override;
  AtspiZugang(const AtspiZugang&) = delete;
  AtspiZugang& operator=(const AtspiZugang&) = delete;

  bool vertraut() override;
  void umVertrauenBitten() override;
  Element anwendung(int32_t pid) override;
  void setzeZeitlimit(const Element& anwendung, double sekunden) override;
  int lies(const Element& el, const std::string& name, Wert& wert) override;
  int liesMehrere(const Element& el, const std::vector<std::string>& namen, std::vector<Wert>& werte) override;
  int setze(const Element& el, const std::string& name, const Wert& wert) override;
  int fuehreAus(const Element& el, const std::string& aktion) override;
  Element elementBei(Punkt p) override;
  int pidVon(const Element& el, int32_t& pid) override;
  // Linux has no announcement service a program can call; screen readers follow focus instead.
  void ansage(const std::string&) override {}
  // Snapshots read the program's cache and read ahead with many calls in flight (atspi_sammeln.cpp).
  std::unique_ptr<Aufnahme> beginneAufnahme(const Element& anwendung) override;
  void liesVoraus(const Element& fenster, std::chrono::milliseconds zeit) override;
  // Off: every snapshot reads element by element (comparisons and measurements).
  void setzeSammeln(bool an) { sammeln_ = an; }

  // The program owning the topmost window at a screen point (from the window stacking), or none.
  using FensterSuche = std::function<std::optional<int32_t>(Punkt)>;
  // Without a search, elementBei takes the first program whose showing window holds the point.
  void setzeFensterSuche(FensterSuche suche);
  // The window of a program the user sees in front, as the window system knows it: its title and
  // frame on screen. Its accessible window is the one read; the bus's active state decides only
  // where the window system does not know (no answer, or no accessible window matches).
  struct VornesFenster {
    std::string titel;
    Rechteck rahmen;
  };
  using VorneSuche = std::function<std::optional<VornesFenster>(int32_t pid)>;
  // Without a search, the active state alone decides.
  void setzeVorneSuche(VorneSuche suche);
  // The deepest element under a screen point inside one program, or nullptr.
  Element elementBeiIn(int32_t pid, Punkt p);

  // A program registered on the accessibility bus.
  struct Anwendung {
    int32_t pid = 0;
    std::string name;  // what the toolkit calls the program
  };
  std::vector<Anwendung> anwendungen();

 private:
  struct Innen;
  std::unique_ptr<Innen> innen_;
  bool sammeln_ = true;
};

// What the toolkit calls the program of a process on the accessibility bus; empty when it is not there
// or there is no bus. Safe beside every other use of the backend on any thread.
std::string atspiName(int32_t pid);

}  // namespace pelkon
