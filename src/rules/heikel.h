#pragma once
// Sensitive wording and keys that need the user's yes.

#include <set>
#include <string>
#include <string_view>

namespace pelkon {

// Whether the sensitive-wording expression matches anywhere in the text (case-insensitive).
bool istHeikel(std::string_view text);
// Whether the text names a terminal (a menu command that shows one, or hands it the document's text to run):
// such commands are asked about like sensitive ones, since what reaches a terminal runs.
bool nenntTerminal(std::string_view text);
// The pattern itself, as compiled.
std::string_view heikelMuster();
// Normal-form key combinations (see normTaste) that need confirmation.
const std::set<std::string>& heikleTasten();
// Whether a normal-form combination needs confirmation by its spelling; command and control press the
// same key here, so both spellings count. Actions ask input's istHeikleTaste, which judges the keys
// pressed, so that no other spelling of the same keys slips past.
bool istHeikleTaste(std::string_view kombination);
// ICU regular-expression search anywhere in the text; case-insensitive unless `beachteGross`.
// An invalid pattern matches nothing.
bool passt(std::string_view muster, std::string_view text, bool beachteGross = false);

}  // namespace pelkon
