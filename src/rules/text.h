#pragma once
// Text rules shared by every subsystem: Unicode lower-casing, user-perceived characters,
// canonical equivalence. Invalid UTF-8 is read with replacement characters, never rejected.

#include <string>
#include <string_view>
#include <vector>

namespace pelkon::text {

// Unicode default lower-case mapping, independent of locale.
std::string klein(std::string_view s);
// Canonical composition (NFC), so that equivalent spellings compare equal byte for byte.
std::string nfc(std::string_view s);
// The letters as a reader sees them, for matching words: invisible (default-ignorable) characters dropped,
// compatibility forms folded (NFKC: full-width letters, ligatures, no-break spaces), Turkish İ and ı read as
// I and i.
std::string gelesen(std::string_view s);
// The text in the order it is shown: bidirectional overrides, isolates and right-to-left runs reordered,
// their controls dropped. Text without any of them comes back as it is.
std::string sichtbar(std::string_view s);
// The text as its look-alikes share it (Unicode's confusable skeleton, NFC): a Cyrillic с or е reads as the
// Latin letter it looks like. Case is kept; compare lower-cased texts.
std::string skelett(std::string_view s);
// The grapheme clusters of a text, in order.
std::vector<std::string> zeichen(std::string_view s);
// Number of grapheme clusters.
size_t laenge(std::string_view s);
// Substring test under canonical equivalence.
bool enthaelt(std::string_view heuhaufen, std::string_view nadel);
// The text as valid UTF-8: broken bytes become U+FFFD.
std::string gueltig(std::string_view s);
// Whether the whole text is valid UTF-8.
bool gueltigesUtf8(std::string_view s);
// Length in UTF-16 code units.
int64_t utf16Laenge(std::string_view s);
// Unicode white space (line breaks included).
bool istLeerzeichen(char32_t c);
// Collapses white space of every kind (line breaks included) to single blanks and drops invisible
// characters that stand on their own, nothing shortened: a text from the screen or a program's files never
// makes a line of its own, and invisible padding never takes the place of what a reader sees.
std::string einzeilig(std::string_view s);
// One line of plain text, as a goal is taken from whatever source: valid UTF-8, white space of every kind
// (line breaks included) as single blanks, trimmed; control characters, bidirectional controls and
// invisible characters dropped.
std::string klartext(std::string_view s);
// Trims the given code points at both ends.
std::string trimme(std::string_view s, bool (*weg)(char32_t));

}  // namespace pelkon::text
