#include "platform/linux/linux.h"

#include "platform/linux/fenster_x11.h"
#include "platform/linux/mikrofon_pulse.h"
#include "platform/linux/zugang_atspi.h"

namespace pelkon {

LinuxPlattform::LinuxPlattform(std::string heim)
    : zugang_(neuerAtspiZugang()),
      ereignisse_(neueX11Ereignisse()),
      arbeitsplatz_(neuerX11Arbeitsplatz()),
      uhr_(std::make_unique<EchteUhr>()),
      katalog_(neueXdgQuelle(std::move(heim))),
      mikrofon_(std::make_unique<PulseMikrofon>()),
      plattform_{*zugang_, *ereignisse_, *arbeitsplatz_, *uhr_, *katalog_, *mikrofon_} {
  // The element at a point belongs to the program whose window is on top there, so a click
  // guarded by it never lands in a window covering the target.
  if (auto* a = dynamic_cast<AtspiZugang*>(zugang_.get()))
    a->setzeFensterSuche([](Punkt p) { return x11::pidBei(p.x, p.y); });
}

}  // namespace pelkon
