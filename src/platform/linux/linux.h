#pragma once
// The real platform of the Linux desktop, assembled from its pieces.
// Without a display every piece still works: nothing is frontmost and nothing can be operated.

#include <memory>
#include <string>

#include "platform/plattform.h"

namespace pelkon {

std::unique_ptr<Zugang> neuerAtspiZugang();                  // zugang_atspi.cpp
std::unique_ptr<Ereignisse> neueX11Ereignisse();             // ereignisse_x11.cpp
std::unique_ptr<Arbeitsplatz> neuerX11Arbeitsplatz();        // arbeitsplatz_x11.cpp
std::unique_ptr<Katalogquelle> neueXdgQuelle(std::string heim);  // xdg_katalog.cpp

class LinuxPlattform {
 public:
  explicit LinuxPlattform(std::string heim);
  Plattform& plattform() { return plattform_; }

 private:
  std::unique_ptr<Zugang> zugang_;
  std::unique_ptr<Ereignisse> ereignisse_;
  std::unique_ptr<Arbeitsplatz> arbeitsplatz_;
  std::unique_ptr<Uhr> uhr_;
  std::unique_ptr<Katalogquelle> katalog_;
  std::unique_ptr<Mikrofon> mikrofon_;
  Plattform plattform_;
};

}  // namespace pelkon
