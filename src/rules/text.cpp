/*
 * Passes UTF-8 text through ICU: each function decodes its input to UTF-16, works on code points
 * or grapheme clusters there, and encodes the result back, so offsets are UTF-16 units, not bytes.
 * Where ICU reports a failure, the functions fall back to the input or a simpler result instead of
 * raising an error. Two ICU objects outlive the calls: one spoof checker for the process and one
 * break iterator per thread, which must be given its text anew at each use. Normalization
 * underlies both the look-alike skeleton and the substring test.
 */
#include "rules/text.h"

#include <unicode/brkiter.h>
#include <unicode/ubidi.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <memory>

namespace pelkon::text {

namespace {

icu::UnicodeString aus(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string nach(const icu::UnicodeString& u) {
  std::string r;
  u.toUTF8String(r);
  return r;
}

}  // namespace

std::string klein(std::string_view s) {
  icu::UnicodeString u = aus(s);
  // The root locale keeps "I" becoming "i"; under a Turkish locale it would become "ı", and
  // results would differ between machines.
  u.toLower(icu::Locale::getRoot());
  return nach(u);
}

std::string nfc(std::string_view s) {
  UErrorCode fehler = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(fehler);
  if (U_FAILURE(fehler)) return std::string(s);
  icu::UnicodeString r = n->normalize(aus(s), fehler);
  if (U_FAILURE(fehler)) return std::string(s);
  return nach(r);
}

std::string gelesen(std::string_view s) {
  const icu::UnicodeString u = aus(s);
  icu::UnicodeString r;
  // Steps by whole code points: a character beyond U+FFFF takes two units, and i + 1 would land
  // inside it.
  for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
    const UChar32 c = u.char32At(i);
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) continue;
    // NFKC leaves both letters alone and case folding does not equate them with a plain i, so they
    // are replaced by hand.
    r.append(c == 0x130 ? UChar32{'I'} : c == 0x131 ? UChar32{'i'} : c);
  }
  UErrorCode fehler = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFKCInstance(fehler);
  if (U_FAILURE(fehler)) return nach(r);
  // Composing comes after the invisible characters are gone: "o", U+200B, U+0308 becomes "ö",
  // whereas the U+200B left in between would keep the two apart.
  icu::UnicodeString k = n->normalize(r, fehler);
  return U_FAILURE(fehler) ? nach(r) : nach(k);
}

std::string sichtbar(std::string_view s) {
  const icu::UnicodeString u = aus(s);
  UErrorCode fehler = U_ZERO_ERROR;
  // The UBiDi object points into u's buffer instead of copying it, so u is declared first and
  // destroyed last.
  std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(ubidi_openSized(u.length(), 0, &fehler), &ubidi_close);
  if (U_FAILURE(fehler) || !bidi) return std::string(s);
  ubidi_setPara(bidi.get(), u.getBuffer(), u.length(), UBIDI_DEFAULT_LTR, nullptr, &fehler);
  if (U_FAILURE(fehler) || ubidi_getDirection(bidi.get()) == UBIDI_LTR) return std::string(s);
  icu::UnicodeString v;
  const int32_t platz = u.length() + 1;
  const int32_t n = ubidi_writeReordered(bidi.get(), v.getBuffer(platz), platz,
                                         UBIDI_KEEP_BASE_COMBINING | UBIDI_REMOVE_BIDI_CONTROLS, &fehler);
  // The buffer must be released before v is used again; after a failure its content is undefined,
  // hence length 0.
  v.releaseBuffer(U_SUCCESS(fehler) ? n : 0);
  return U_FAILURE(fehler) ? std::string(s) : nach(v);
}

std::string skelett(std::string_view s) {
  // A configured checker may serve several threads at once.
  static USpoofChecker* const pruefer = [] {
    UErrorCode fehler = U_ZERO_ERROR;
    USpoofChecker* p = uspoof_open(&fehler);
    return U_FAILURE(fehler) ? nullptr : p;
  }();
  // The static is initialised once, so a failed opening is remembered and every later call returns
  // its text unchanged.
  if (!pruefer) return std::string(s);
  const icu::UnicodeString u = aus(s);
  UErrorCode fehler = U_ZERO_ERROR;
  icu::UnicodeString r;
  uspoof_getSkeletonUnicodeString(pruefer, 0, u, r, &fehler);
  // ICU's skeleton comes out decomposed; composing it lets it match composed text byte for byte.
  return U_FAILURE(fehler) ? std::string(s) : nfc(nach(r));
}

namespace {

// Building an iterator costs more than most labels take to split: one per thread, kept.
icu::BreakIterator* zeichenGrenzen() {
  thread_local const std::unique_ptr<icu::BreakIterator> it = [] {
    UErrorCode fehler = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> neu(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), fehler));
    return U_FAILURE(fehler) ? nullptr : std::move(neu);
  }();
  return it.get();
}

}  // namespace

std::vector<std::string> zeichen(std::string_view s) {
  std::vector<std::string> teile;
  if (s.empty()) return teile;
  icu::UnicodeString u = aus(s);
  icu::BreakIterator* it = zeichenGrenzen();
  if (!it) {
    // Without an iterator the pieces are single code points, so "e" followed by U+0301 gives two
    // instead of one.
    for (int32_t i = 0; i < u.length();) {
      int32_t j = u.moveIndex32(i, 1);
      teile.push_back(nach(icu::UnicodeString(u, i, j - i)));
      i = j;
    }
    return teile;
  }
  it->setText(u);
  int32_t anfang = it->first();
  // Each boundary ends one cluster and starts the next: "e", U+0301, "x" has boundaries 0, 2 and
  // 3, giving the pieces [0,2) and [2,3).
  for (int32_t ende = it->next(); ende != icu::BreakIterator::DONE; anfang = ende, ende = it->next())
    teile.push_back(nach(icu::UnicodeString(u, anfang, ende - anfang)));
  return teile;
}

size_t laenge(std::string_view s) {
  if (s.empty()) return 0;
  icu::BreakIterator* it = zeichenGrenzen();
  // Taking the same fallback keeps the count equal to the number of pieces zeichen returns.
  if (!it) return zeichen(s).size();
  const icu::UnicodeString u = aus(s);
  it->setText(u);
  size_t n = 0;
  it->first();
  while (it->next() != icu::BreakIterator::DONE) ++n;
  return n;
}

bool enthaelt(std::string_view heuhaufen, std::string_view nadel) {
  if (nadel.empty()) return true;
  return nfc(heuhaufen).find(nfc(nadel)) != std::string::npos;
}

std::string gueltig(std::string_view s) { return nach(aus(s)); }

bool gueltigesUtf8(std::string_view s) {
  int32_t i = 0;
  const auto n = static_cast<int32_t>(s.size());
  const auto* b = reinterpret_cast<const uint8_t*>(s.data());
  while (i < n) {
    UChar32 c;
    U8_NEXT(b, i, n, c);
    // Checks the bytes themselves, since after decoding a genuine U+FFFD could not be told from a
    // broken byte.
    if (c < 0) return false;
  }
  return true;
}

// U+1F600 counts 2 here but 1 in laenge.
int64_t utf16Laenge(std::string_view s) { return aus(s).length(); }

bool istLeerzeichen(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

std::string einzeilig(std::string_view text) {
  // Decoding first turns broken UTF-8 into replacement characters, so the result is always valid.
  const icu::UnicodeString u = aus(text);
  icu::UnicodeString zusammen;
  bool luecke = false;
  for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
    const UChar32 c = u.char32At(i);
    // Marks that join the character before them (zero-width joiners in emoji, variation selectors)
    // stay; the others (zero-width space, word joiner, fillers) count as characters while showing none.
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
      const auto art = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
      if (art != U_GCB_EXTEND && art != U_GCB_ZWJ) continue;
    }
    if (istLeerzeichen(static_cast<char32_t>(c))) {
      luecke = true;
      continue;
    }
    // A gap is written only once another character follows, so blanks at either end vanish: " a \n
    // b " becomes "a b".
    if (luecke && !zusammen.isEmpty()) zusammen.append(u' ');
    luecke = false;
    zusammen.append(c);
  }
  return nach(zusammen);
}

std::string klartext(std::string_view text) {
  const icu::UnicodeString u = aus(text);
  icu::UnicodeString ohne;
  for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
    const UChar32 c = u.char32At(i);
    // Tabs and line breaks are control characters too, but are kept for einzeilig to turn into
    // blanks; dropped here, "a\nb" would become "ab".
    const bool steuer = u_charType(c) == U_CONTROL_CHAR && !istLeerzeichen(static_cast<char32_t>(c));
    if (!steuer && !u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL)) ohne.append(c);
  }
  return einzeilig(nach(ohne));
}

std::string trimme(std::string_view s, bool (*weg)(char32_t)) {
  icu::UnicodeString u = aus(s);
  int32_t a = 0, e = u.length();
  while (a < e && weg(static_cast<char32_t>(u.char32At(a)))) a = u.moveIndex32(a, 1);
  while (e > a) {
    // e is the exclusive end, so the code point before it is tested, and e moves only if that one
    // goes; when all go, a equals e and the result is empty.
    int32_t v = u.moveIndex32(e, -1);
    if (!weg(static_cast<char32_t>(u.char32At(v)))) break;
    e = v;
  }
  return nach(icu::UnicodeString(u, a, e - a));
}

}  // namespace pelkon::text
