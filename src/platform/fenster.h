#pragma once
// Windows and time: the bar panel, the ring overlay, screens, the pointer, the main thread and its timers.
//
// Everything here belongs to the main (UI) thread except `post`, which any thread may call.
// Rectangles are screen rectangles as the accessibility interface gives them: points, origin at the
// top-left corner of the primary screen, y downwards.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/zugang.h"

namespace pelkon {

// The floating bar panel: borderless, above ordinary windows, on every desktop, and shown without
// taking the keyboard from the program the user works in.
class Fenster {
 public:
  virtual ~Fenster() = default;

  // Orders the panel in front without making it the key window (the target keeps the keyboard).
  virtual void zeige() = 0;
  // Orders it in front and gives it the keyboard, still without activating this program's other windows.
  virtual void machKey() = 0;
  // Gives the keyboard up again (the caller then activates the target program).
  virtual void gibKeyAb() = 0;
  // Orders the panel out; it stays alive for the next opening.
  virtual void verstecke() = 0;
  virtual bool sichtbar() = 0;
  // Position and size on screen.
  virtual Rechteck rahmen() = 0;
  // Moves the panel's top-left corner; the size is not touched.
  virtual void setzeUrsprung(Punkt oben_links) = 0;
  // Called on the main thread after every change of the panel's size (the view grows with its content).
  virtual void beiGroesse(std::function<void()> geaendert) = 0;
};

// The ring around an element: a borderless, click-through overlay above every window, shown from creation on.
class Ringfenster {
 public:
  virtual ~Ringfenster() = default;  // also takes it off the screen
  virtual void verstecke() = 0;
};

// A pending one-shot or repeating timer. Dropping the handle cancels it, as does `stopp`.
class Wecker {
 public:
  virtual ~Wecker() = default;
  virtual void stopp() = 0;
};

struct Bildschirm {
  Rechteck rahmen;
  // Without panels and docks.
  Rechteck sichtbar;
  bool operator==(const Bildschirm&) const = default;
};

class Fenstersystem {
 public:
  using Dauer = std::chrono::milliseconds;
  virtual ~Fenstersystem() = default;

  // Creates the bar panel of this size, hidden.
  virtual std::unique_ptr<Fenster> leiste(Groesse groesse) = 0;
  // Shows a ring: `rahmen` is the overlay window's frame, drawn as a rounded outline of line width `linie`.
  virtual std::unique_ptr<Ringfenster> ring(Rechteck rahmen, double eckenRadius, double linie) = 0;
  // The screens, the primary one first; empty without a display.
  virtual std::vector<Bildschirm> bildschirme() = 0;
  // Where the mouse pointer is; none when it cannot be read.
  virtual std::optional<Punkt> zeiger() = 0;

  // Runs `aufgabe` on the main thread soon, in the order posted. Safe from any thread.
  virtual void post(std::function<void()> aufgabe) = 0;
  // Main thread only: runs `aufgabe` once after `nach`, or every `takt` until stopped.
  virtual std::unique_ptr<Wecker> einmal(Dauer nach, std::function<void()> aufgabe) = 0;
  virtual std::unique_ptr<Wecker> immer(Dauer takt, std::function<void()> aufgabe) = 0;

  // Asks assistive technologies to read a text out; `prioritaet` 90 is high (interrupts).
  virtual void ansage(const std::string& text, int prioritaet) = 0;

  // A status item in the desktop's tray, where it has one, with the entries "Leiste öffnen" and "Beenden";
  // both are called on the main thread.
  virtual void statusSymbol(std::function<void()> /*oeffnen*/, std::function<void()> /*beenden*/) {}

  // Runs the main loop until `beende`; returns the exit code. Only the real platform has a loop.
  virtual int laufe() { return 0; }
  virtual void beende(int /*code*/) {}
};

}  // namespace pelkon
