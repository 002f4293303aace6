#include "platform/linux/linux.h"

#include "platform/linux/arbeitsplatz_x11.h"
#include "platform/linux/einzeln_dbus.h"
#include "platform/linux/ereignisse_x11.h"
#include "platform/linux/fenster_x11.h"
#include "platform/linux/kuerzel_x11.h"
#include "platform/linux/mikrofon_pulse.h"
#include "platform/linux/mitteilung_dbus.h"
#include "platform/linux/zugang_atspi.h"

namespace pelkon {

namespace {

class LinuxRechner : public Rechner {
 public:
  explicit LinuxRechner(std::string heim)
      : zugang_(std::make_unique<AtspiZugang>()),
        ereignisse_(std::make_unique<X11Ereignisse>()),
        arbeitsplatz_(std::make_unique<X11Arbeitsplatz>([z = zugang_.get()] {
          std::vector<std::pair<int32_t, std::string>> r;
          for (const auto& a : z->anwendungen()) r.emplace_back(a.pid, a.name);
          return r;
        })),
        uhr_(std::make_unique<EchteUhr>()),
        katalog_(neueXdgQuelle(std::move(heim))),
        mikrofon_(std::make_unique<PulseMikrofon>()),
        kuerzel_(std::make_unique<KuerzelX11>(ereignisse_->escMarke())),
        plattform_{*zugang_, *ereignisse_, *arbeitsplatz_, *uhr_, *katalog_, *mikrofon_} {
    // The element at a point belongs to the program whose window is on top there, so a click
    // guarded by it never lands in a window covering the target.
    zugang_->setzeFensterSuche([](Punkt p) { return x11::pidBei(p.x, p.y); });
  }

  Plattform& plattform() override { return plattform_; }
  Kuerzel& kuerzel() override { return *kuerzel_; }
  Einzelstart& einzelstart() override { return einzelstart_; }
  Mitteilung& mitteilung() override { return mitteilung_; }

 private:
  std::unique_ptr<AtspiZugang> zugang_;
  std::unique_ptr<X11Ereignisse> ereignisse_;
  std::unique_ptr<X11Arbeitsplatz> arbeitsplatz_;
  std::unique_ptr<Uhr> uhr_;
  std::unique_ptr<Katalogquelle> katalog_;
  std::unique_ptr<Mikrofon> mikrofon_;
  std::unique_ptr<KuerzelX11> kuerzel_;
  DbusEinzelstart einzelstart_;
  DbusMitteilung mitteilung_;
  Plattform plattform_;
};

}  // namespace

std::unique_ptr<Rechner> neuePlattform(std::string heim) { return std::make_unique<LinuxRechner>(std::move(heim)); }

}  // namespace pelkon
