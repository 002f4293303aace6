#include "platform/linux/atspi/ursprung.h"

#include <algorithm>
#include <cctype>

namespace pelkon {

namespace {

bool gleich(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// GTK 4 calls itself "GTK", GTK 3 (through ATK) "gtk".
Werkzeug werkzeugAus(std::string_view name, std::string_view version) {
  if (gleich(name, "gtk")) return version.starts_with("4") ? Werkzeug::gtk4 : Werkzeug::gtk3;
  if (gleich(name, "qt")) return Werkzeug::qt;
  return Werkzeug::anderes;
}

Punkt fensterUrsprung(const Fensterinfo& f, Werkzeug werkzeug, Groesse atspi) {
  if (!f.wayland) return {f.rahmen.x, f.rahmen.y};
  switch (werkzeug) {
    case Werkzeug::gtk3:
      return {f.puffer.x, f.puffer.y};
    case Werkzeug::qt: {
      // The borders are alike on the left, right and bottom; the title bar takes the rest of the height.
      const double rand = std::max(0.0, (f.puffer.breite - atspi.breite) / 2);
      const double oben = std::max(0.0, f.puffer.hoehe - atspi.hoehe - rand);
      if (atspi.breite <= 0 || atspi.hoehe <= 0) return {f.puffer.x, f.puffer.y};
      return {f.puffer.x + rand, f.puffer.y + oben};
    }
    case Werkzeug::gtk4:
    case Werkzeug::anderes:
      break;
  }
  return {f.rahmen.x, f.rahmen.y};
}

}  // namespace pelkon
