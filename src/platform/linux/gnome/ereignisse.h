#pragma once
// Keys and the mouse on GNOME Shell through Pelkon's extension (the shell's own virtual keyboard and
// pointer). Keys reach the window with the keyboard, so, as on X11, a new sequence first makes the
// target's window the active one and a focus that moved away mid-sequence refuses the keys.

#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/ereignisse.h"
#include "platform/escmarke.h"
#include "platform/fensterverwalter.h"
#include "platform/linux/gnome/shell.h"
#include "platform/linux/tasten/gehalten.h"
#include "platform/linux/tasten/tastenfolge.h"

namespace pelkon {

// The layout GNOME types with (the first input source), compiled by xkbcommon.
class GnomeBelegung {
 public:
  // `quelle` as GNOME writes it: "de", "us+intl".
  explicit GnomeBelegung(const std::string& quelle);
  ~GnomeBelegung();
  bool da() const { return karte_ != nullptr; }
  // What the key (an xkb key code) gives without modifiers; none for a dead key or nothing.
  std::optional<std::string> text(xkb_keycode_t code) const;
  // Whether some key of the layout gives the keysym, on any of its first four levels.
  bool hat(xkb_keysym_t sym) const { return symbole_.count(sym) > 0; }
  // The layout's first input source from GNOME's settings ("us" when none is set).
  static std::string ausEinstellungen();

 private:
  xkb_context* kontext_ = nullptr;
  xkb_keymap* karte_ = nullptr;
  std::set<xkb_keysym_t> symbole_;
};

class GnomeEreignisse : public Ereignisse {
 public:
  GnomeEreignisse(GnomeShell& shell, Fensterverwalter& fv);

  bool taste(int32_t pid, uint16_t code, bool runter, uint64_t flags, int64_t marke) override;
  bool zeichen(int32_t pid, const std::string& zeichen, bool runter, int64_t marke) override;
  bool hatLayout() override;
  std::optional<std::string> tastenText(uint16_t code) override;
  void maus(Punkt p, bool runter) override;
  std::optional<Punkt> zeiger() override;
  void bewegeZeiger(Punkt p) override;
  // The extension's pointer has no wheel: scrolling falls back to the page keys.
  bool rad(Punkt, int) override { return false; }
  void lassLos() override;

  EscMarke& escMarke() { return esc_; }

 private:
  bool sende(uint32_t keyval, bool runter);
  GnomeBelegung& belegung();

  std::mutex schloss_;
  GnomeShell& shell_;
  Fensterverwalter& fv_;
  Tastenfolge folge_;
  std::unique_ptr<GnomeBelegung> belegung_;
  std::chrono::steady_clock::time_point gelesen_{};
  bool losgelassen_ = false;
  // Keys held down by taste(): the key's and its modifiers' keyvals.
  GehalteneTasten tasten_;
  bool zeichenOk_ = false;
  EscMarke esc_;
};

}  // namespace pelkon
