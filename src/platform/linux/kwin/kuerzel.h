#pragma once
// Alt+Shift+Space and the Esc watch on KDE Plasma through kglobalaccel (org.kde.kglobalaccel), which
// reports a global shortcut's press and release. Esc is taken from the programs only while a run goes,
// and let go for the moment Pelkon presses Esc itself, so that one reaches the program.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/kuerzel.h"
#include "platform/linux/dbus/bus_faden.h"

namespace pelkon {

class KWinKuerzel : public Kuerzel {
 public:
  KWinKuerzel();
  ~KWinKuerzel() override;
  // Whether kglobalaccel answers on this session bus.
  bool da();
  bool melde(std::function<void()> an, std::function<void()> aus) override;
  bool escWache(std::function<void()> fremd) override;
  void escWacheAus() override;
  void laufAktiv(bool an) override;
  // Pelkon is about to press Esc itself (true) or has released it (false).
  void eigenesEsc(bool jetzt);

 private:
  struct Aktion {
    const char* name;
    std::function<void()> an, aus;
    bool unten = false;
  };
  // Gives the action its key (Qt's key code with modifiers), or none with 0; false when refused.
  bool belege(const char* aktion, const char* beschreibung, int taste);
  void ankommen(const char* aktion, bool gedrueckt);
  void abonniere();

  BusFaden faden_;
  std::mutex schloss_;
  guint abo_ = 0;
  Aktion leiste_{"leiste", {}, {}};
  Aktion esc_{"esc", {}, {}};
  bool wache_ = false, lauf_ = false, gemeldet_ = false, escBelegt_ = false;
};

}  // namespace pelkon
