#include "rules/terminal.h"

#include <unicode/utf8.h>

#include <vector>

namespace pelkon {

namespace {

constexpr std::string_view ersatz = "\xEF\xBF\xBD";  // U+FFFD

std::vector<char32_t> zeichenVon(std::string_view s) {
  std::vector<char32_t> r;
  const auto* b = reinterpret_cast<const uint8_t*>(s.data());
  const auto n = static_cast<int32_t>(s.size());
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(b, i, n, c);
    r.push_back(c < 0 ? 0xFFFD : static_cast<char32_t>(c));
  }
  return r;
}

void anhaengen(std::string& aus, char32_t c) {
  char puffer[4];
  int32_t laenge = 0;
  UBool fehler = false;
  U8_APPEND(reinterpret_cast<uint8_t*>(puffer), laenge, 4, static_cast<UChar32>(c), fehler);
  if (fehler) aus += ersatz;
  else aus.append(puffer, static_cast<size_t>(laenge));
}

bool zwischen(char32_t c, char32_t von, char32_t bis) { return c >= von && c <= bis; }

bool istSteuer(char32_t c) {
  return c < 0x20 || zwischen(c, 0x7F, 0x9F) || zwischen(c, 0x202A, 0x202E) || zwischen(c, 0x2066, 0x2069) ||
         c == 0x200E || c == 0x200F || c == 0x061C;
}

// After a control-sequence introducer: parameters, intermediates, one final byte.
size_t endeCsi(const std::vector<char32_t>& z, size_t i) {
  while (i < z.size() && zwischen(z[i], 0x30, 0x3F)) ++i;
  while (i < z.size() && zwischen(z[i], 0x20, 0x2F)) ++i;
  if (i < z.size() && zwischen(z[i], 0x40, 0x7E)) ++i;
  return i;
}

// The end of the escape sequence or control character starting at i.
size_t ende(const std::vector<char32_t>& z, size_t i) {
  const char32_t c = z[i];
  if (c == 0x9B) return endeCsi(z, i + 1);
  // Any other control character goes alone. So a string (OSC, DCS, SOS, PM, APC) loses its introducer and
  // its end each on its own, and what it encloses stays in sight: no part of a label can hide in it.
  if (c != 0x1B || i + 1 >= z.size()) return i + 1;
  const char32_t n = z[i + 1];
  if (n == U'[') return endeCsi(z, i + 2);
  if (zwischen(n, 0x20, 0x2F)) {
    size_t j = i + 1;
    while (j < z.size() && zwischen(z[j], 0x20, 0x2F)) ++j;
    return j < z.size() && zwischen(z[j], 0x30, 0x7E) ? j + 1 : j;
  }
  // Two-byte sequences, string introducers (ESC ] P X ^ _) and the string terminator ESC \ among them.
  if (zwischen(n, 0x30, 0x7E)) return i + 2;
  return i + 1;
}

}  // namespace

std::string fuerTerminal(std::string_view text) {
  const auto z = zeichenVon(text);
  std::string aus;
  aus.reserve(text.size());
  for (size_t i = 0; i < z.size();) {
    const char32_t c = z[i];
    if (c == U'\n' || c == U'\t') {
      aus += static_cast<char>(c);
      ++i;
    } else if (c == U'\r' && i + 1 < z.size() && z[i + 1] == U'\n') {
      aus += '\n';
      i += 2;
    } else if (istSteuer(c)) {
      aus += ersatz;
      i = ende(z, i);
    } else {
      anhaengen(aus, c);
      ++i;
    }
  }
  return aus;
}

}  // namespace pelkon
