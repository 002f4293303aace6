/*
 * Turns key, character and mouse requests into calls to the GNOME Shell extension. The shell takes
 * keysyms, so GnomeBelegung compiles the user's layout to tell which symbol a key position gives
 * and which symbols can be typed at all. GnomeEreignisse passes a key press through that lookup,
 * has folge_ secure the target window and lets tasten_ press and remember the keys until their
 * release. The mutex covers the key state and the cached layout; after lassLos() key and character
 * requests are refused.
 */
#include "platform/linux/gnome/ereignisse.h"

#include <X11/keysym.h>
#include <gio/gio.h>

#include <thread>
#include <utility>

#include "platform/linux/tasten/tastencodes.h"

namespace pelkon {

namespace {

using namespace std::chrono_literals;

// The order matters: taste() appends the key itself last, so the modifiers come before it. Command
// and Control together still give a single Control_L; Command with Shift gives Control_L, Shift_L.
std::vector<uint32_t> modifikatoren(uint64_t flags) {
  std::vector<uint32_t> m;
  // Command has no key of its own here; shortcuts written with it mean Control.
  if (flags & (flagge::cmd | flagge::ctrl)) m.push_back(XK_Control_L);
  if (flags & flagge::alt) m.push_back(XK_Alt_L);
  if (flags & flagge::shift) m.push_back(XK_Shift_L);
  return m;
}

}  // namespace

GnomeBelegung::GnomeBelegung(const std::string& quelle) {
  kontext_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (!kontext_) return;
  // "us+intl" splits into layout "us" and variant "intl". In "de" there is no plus, so substr()
  // takes the whole string and the variant stays empty.
  const auto plus = quelle.find('+');
  const std::string layout = quelle.substr(0, plus);
  const std::string variante = plus == std::string::npos ? "" : quelle.substr(plus + 1);
  xkb_rule_names namen{"evdev", "pc105", layout.c_str(), variante.c_str(), nullptr};
  karte_ = xkb_keymap_new_from_names(kontext_, &namen, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!karte_) return;
  // Collects the symbols of the first layout group only. hat() answers from this set, which stays
  // empty if the keymap did not compile.
  for (xkb_keycode_t k = xkb_keymap_min_keycode(karte_); k <= xkb_keymap_max_keycode(karte_); ++k)
    for (xkb_level_index_t stufe = 0; stufe < 4 && stufe < xkb_keymap_num_levels_for_key(karte_, k, 0); ++stufe) {
      const xkb_keysym_t* syms = nullptr;
      const int n = xkb_keymap_key_get_syms_by_level(karte_, k, 0, stufe, &syms);
      for (int i = 0; i < n; ++i) symbole_.insert(syms[i]);
    }
}

GnomeBelegung::~GnomeBelegung() {
  if (karte_) xkb_keymap_unref(karte_);
  if (kontext_) xkb_context_unref(kontext_);
}

std::optional<std::string> GnomeBelegung::text(xkb_keycode_t code) const {
  if (!karte_) return std::nullopt;
  const xkb_keysym_t* syms = nullptr;
  if (xkb_keymap_key_get_syms_by_level(karte_, code, 0, 0, &syms) != 1) return std::nullopt;
  char puffer[16] = {};
  // The returned length includes the closing zero byte: "a" gives 2, "ä" gives 3, and a symbol
  // without text gives 0.
  const int n = xkb_keysym_to_utf8(syms[0], puffer, sizeof puffer);
  // Dead keys give no text.
  if (n <= 1) return std::nullopt;
  return std::string(puffer);
}

std::string GnomeBelegung::ausEinstellungen() {
  std::string quelle = "us";
  GSettingsSchemaSource* schemata = g_settings_schema_source_get_default();
  GSettingsSchema* schema =
      schemata ? g_settings_schema_source_lookup(schemata, "org.gnome.desktop.input-sources", TRUE) : nullptr;
  if (!schema) return quelle;
  g_settings_schema_unref(schema);
  GSettings* s = g_settings_new("org.gnome.desktop.input-sources");
  GVariant* quellen = g_settings_get_value(s, "sources");
  GVariantIter it;
  g_variant_iter_init(&it, quellen);
  const gchar* art = nullptr;
  const gchar* wert = nullptr;
  // Takes the first entry of kind "xkb" and passes over others, such as input methods. The "&s"
  // strings belong to `quellen`, so the value is copied into `quelle` before that is released.
  while (g_variant_iter_next(&it, "(&s&s)", &art, &wert))
    if (std::string_view(art) == "xkb") {
      quelle = wert;
      break;
    }
  g_variant_unref(quellen);
  g_object_unref(s);
  return quelle;
}

GnomeEreignisse::GnomeEreignisse(GnomeShell& shell, Fensterverwalter& fv)
    : shell_(shell), fv_(fv), folge_(fv), tasten_([this](uint32_t k, bool runter) { return sende(k, runter); }) {}

// Call with schloss_ held, and do not keep the reference past the next call: once the layout is
// over a second old it is replaced and the old object destroyed. The age limit spares reading the
// settings and compiling a keymap for each key.
GnomeBelegung& GnomeEreignisse::belegung() {
  // The user may switch layouts at any time.
  const auto jetzt = std::chrono::steady_clock::now();
  if (!belegung_ || jetzt - gelesen_ > 1s) {
    belegung_ = std::make_unique<GnomeBelegung>(GnomeBelegung::ausEinstellungen());
    gelesen_ = jetzt;
  }
  return *belegung_;
}

bool GnomeEreignisse::sende(uint32_t keyval, bool runter) {
  return shell_.rufOk("Taste", g_variant_new("(ub)", guint32(keyval), gboolean(runter)));
}

bool GnomeEreignisse::taste(int32_t pid, uint16_t code, bool runter, uint64_t flags, int64_t) {
  std::lock_guard l(schloss_);
  if (losgelassen_) return false;
  // A release goes by what tasten_ holds for this pid and code, not by a new lookup, so a layout
  // switched in between does not change which keys are let go.
  if (!runter) {
    const auto ok = tasten_.lass(pid, code);
    if (!ok) return false;
    folge_.weiter();
    return *ok;
  }
  uint32_t keyval = tasten::benannt(code);
  // Keys without a fixed keysym are looked up by position. XKB key codes are evdev codes plus 8:
  // evdev 44 becomes 52, which gives "z" on a US layout and "y" on a German one.
  if (keyval == NoSymbol && code < tasten::evdev.size()) {
    // The key at that place on GNOME's layout.
    const auto text = belegung().text(tasten::evdev[code] + 8);
    if (text) {
      const auto syms = tasten::symbole(*text);
      if (syms.size() == 1) keyval = static_cast<uint32_t>(syms[0]);
    }
  }
  // An unknown key is refused before sichere() is asked, so it does not affect the target's
  // window.
  if (keyval == NoSymbol || !folge_.sichere(pid)) return false;
  std::vector<uint32_t> folge = modifikatoren(flags);
  folge.push_back(keyval);
  if (code == 53) esc_.gesendet();
  return tasten_.halte(pid, code, folge);
}

bool GnomeEreignisse::zeichen(int32_t pid, const std::string& zeichen, bool runter, int64_t) {
  std::lock_guard l(schloss_);
  // The whole character goes out with the press; the release only reports how that went.
  if (!runter) return std::exchange(zeichenOk_, false);
  // Cleared before the checks, so that the release after a refused press reports false and not an
  // older success.
  zeichenOk_ = false;
  if (losgelassen_) return false;
  const auto syms = tasten::symbole(zeichen);
  if (syms.empty()) return false;
  // The shell types only what its layout has; the rest goes in through the field's text instead.
  GnomeBelegung& b = belegung();
  // All symbols are checked before the first is sent; otherwise a character made of several could
  // be left half typed.
  for (auto s : syms)
    if (!b.hat(static_cast<xkb_keysym_t>(s))) return false;
  for (auto s : syms) {
    if (!folge_.sichere(pid)) return false;
    if (!sende(static_cast<uint32_t>(s), true) || !sende(static_cast<uint32_t>(s), false)) return false;
    if (s == XK_Escape) esc_.gesendet();
  }
  zeichenOk_ = true;
  return true;
}

bool GnomeEreignisse::hatLayout() {
  std::lock_guard l(schloss_);
  return belegung().da();
}

std::optional<std::string> GnomeEreignisse::tastenText(uint16_t code) {
  std::lock_guard l(schloss_);
  if (code >= tasten::evdev.size()) return std::nullopt;
  return belegung().text(tasten::evdev[code] + 8);
}

// The pointer is moved for the release as well, so a drag ends at `p`. The mutex is not taken, so
// the pause does not hold up key calls.
void GnomeEreignisse::maus(Punkt p, bool runter) {
  shell_.rufOk("Zeige", g_variant_new("(dd)", p.x, p.y));
  // A window just under the pointer takes a press only once it has seen the pointer arrive.
  if (runter) std::this_thread::sleep_for(50ms);
  shell_.rufOk("Knopf", g_variant_new("(b)", gboolean(runter)));
}

std::optional<Punkt> GnomeEreignisse::zeiger() { return fv_.zeiger(); }

void GnomeEreignisse::bewegeZeiger(Punkt p) { shell_.rufOk("Zeige", g_variant_new("(dd)", p.x, p.y)); }

void GnomeEreignisse::lassLos() {
  std::lock_guard l(schloss_);
  // Set under the same lock that taste() and zeichen() take, so a call waiting for it is refused
  // afterwards and presses nothing after lassAlle().
  losgelassen_ = true;
  tasten_.lassAlle();
}

}  // namespace pelkon
