#include "platform/linux/linux.h"

namespace pelkon {

LinuxPlattform::LinuxPlattform(std::string heim)
    : zugang_(neuerAtspiZugang()),
      ereignisse_(neueX11Ereignisse()),
      arbeitsplatz_(neuerX11Arbeitsplatz()),
      uhr_(std::make_unique<EchteUhr>()),
      katalog_(neueXdgQuelle(std::move(heim))),
      plattform_{*zugang_, *ereignisse_, *arbeitsplatz_, *uhr_, *katalog_} {}

}  // namespace pelkon
