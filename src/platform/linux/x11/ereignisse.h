#pragma once
// Keys and mouse through XTest, on a connection of its own.

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/ereignisse.h"
#include "platform/escmarke.h"
#include "platform/linux/x11/fenster.h"
#include "platform/linux/x11/xkb_belegung.h"

namespace pelkon {

class X11Ereignisse : public Ereignisse {
 public:
  X11Ereignisse();
  ~X11Ereignisse() override;

  bool taste(int32_t pid, uint16_t code, bool runter, uint64_t flags, int64_t marke) override;
  bool zeichen(int32_t pid, const std::string& zeichen, bool runter, int64_t marke) override;
  bool hatLayout() override;
  std::optional<std::string> tastenText(uint16_t code) override;
  void maus(Punkt p, bool runter) override;
  std::optional<Punkt> zeiger() override;
  void bewegeZeiger(Punkt p) override;
  bool rad(Punkt p, int schritte) override;
  void lassLos() override;

  // The Esc presses posted here, for the Esc watch.
  EscMarke& escMarke() { return esc_; }

  // A fresh sequence of keys to a program first makes its window the active one; within a sequence
  // (keys closer together than this) a focus that moved away refuses the keys instead.
  static constexpr std::chrono::milliseconds folge{2000};
  // Lent key codes go back once typing has rested this long: programs read the map when a key arrives.
  static constexpr std::chrono::milliseconds ruhe{500};

 private:
  bool bereit();
  bool sichereTastatur(int32_t pid);
  std::optional<KeyCode> xCode(uint16_t code);
  std::vector<KeyCode> modifikatoren(uint64_t flags);
  void tippe(KeyCode k, bool shift);
  std::optional<KeyCode> binde(KeySym sym);
  void loese();
  void gibFrei();
  void aufraeumen(std::stop_token halt);

  std::mutex schloss_;
  std::condition_variable_any wecker_;
  x11::Verbindung d_;
  bool versucht_ = false;
  bool losgelassen_ = false;  // after lassLos(): no more keys
  std::unique_ptr<XkbBelegung> belegung_;
  EscMarke esc_;

  int32_t letzterPid_ = 0;
  std::chrono::steady_clock::time_point letzteTaste_{};
  // Keys held down by taste(), by (pid, virtual code): what taste(up) has to release.
  std::map<std::pair<int32_t, uint16_t>, std::pair<KeyCode, std::vector<KeyCode>>> gedrueckt_;
  bool zeichenOk_ = false;

  // Key codes without symbols, lent to characters the layout lacks and given back when typing rests.
  std::vector<KeyCode> frei_;
  std::map<KeySym, KeyCode> gebunden_;
  std::chrono::steady_clock::time_point benutzt_{};
  std::jthread aufraeumer_;
};

}  // namespace pelkon
