#pragma once
// The bar's palette: each colour has a light and a dark value (0xRRGGBB, opaque), chosen by the
// desktop's colour scheme whenever it is drawn.

#include <cstdint>

namespace pelkon::leiste {

struct Farbe {
  uint32_t hell, dunkel;
  constexpr uint32_t fuer(bool dunkles) const { return dunkles ? dunkel : hell; }
};

inline constexpr Farbe grund{0xF6F5F1, 0x181816};    // background; icons on filled circles
inline constexpr Farbe flaeche{0xE6E3DC, 0x2A2927};  // microphone at rest; plain capsules
inline constexpr Farbe tinte{0x1C1B19, 0xEDEDEA};    // main text; filled capsules; border tint
inline constexpr Farbe leise{0x5E5C57, 0xA9A9A3};    // secondary text; close icon
inline constexpr Farbe orange{0xD9572B, 0xFF8A5C};   // recording; running border; pointer ring

}  // namespace pelkon::leiste
