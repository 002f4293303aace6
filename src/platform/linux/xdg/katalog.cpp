// The catalogue of installed programs from the XDG desktop entries.
#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string_view>

#include "platform/linux/linux.h"

namespace pelkon {

namespace {

// Builds the catalogue by walking the applications folder of each XDG data directory, the user's
// own first, and turning each visible application entry into a record. The reader fixes the
// directory order, a helper picks and sorts the files of one directory, and another parses a
// single file or rejects it. The set of ids seen is shared across directories, so their order
// decides which copy of an entry counts. Files that cannot be loaded are left out without an
// error.
constexpr const char* gruppe = G_KEY_FILE_DESKTOP_GROUP;

struct KeyFileWeg {
  void operator()(GKeyFile* k) const { g_key_file_free(k); }
};
struct GTextWeg {
  void operator()(gchar* s) const { g_free(s); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileWeg>;
using GText = std::unique_ptr<gchar, GTextWeg>;

// Directories of a colon-separated XDG list; relative entries are invalid and skipped.
std::vector<std::string> verzeichnisse(const char* wert, std::string_view vorgabe) {
  // Unset and empty both take the default; a list holding only relative entries yields nothing
  // instead.
  std::string_view liste = wert && *wert ? std::string_view(wert) : vorgabe;
  std::vector<std::string> r;
  while (!liste.empty()) {
    const size_t d = liste.find(':');
    // For "/a::b:/c" the parts are "/a", "", "b" and "/c", of which "/a" and "/c" are kept.
    std::string_view teil = liste.substr(0, d);
    if (!teil.empty() && teil.front() == '/') r.emplace_back(teil);
    if (d == std::string_view::npos) break;
    liste.remove_prefix(d + 1);
  }
  return r;
}

bool wahr(GKeyFile* k, const char* schluessel) {
  // A missing or malformed key reads as false, since GLib returns FALSE on an error.
  return g_key_file_get_boolean(k, gruppe, schluessel, nullptr);
}

std::optional<std::string> text(GText s) {
  if (!s || !*s) return std::nullopt;
  return std::string(s.get());
}

class XdgQuelle : public Katalogquelle {
 public:
  explicit XdgQuelle(std::string heim) : heim_(std::move(heim)) {}

  std::vector<Eintrag> lesen() override {
    const char* datenHeim = std::getenv("XDG_DATA_HOME");
    std::vector<std::string> orte =
        datenHeim && *datenHeim == '/' ? std::vector<std::string>{datenHeim} : std::vector{heim_ + "/.local/share"};
    for (auto& d : verzeichnisse(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share")) orte.push_back(d);

    std::vector<Eintrag> eintraege;
    std::set<std::string> gesehen;  // desktop ids: an earlier directory shadows the same id later
    for (const auto& ort : orte) lies(ort + "/applications", gesehen, eintraege);
    return eintraege;
  }

 private:
  static void lies(const std::string& verzeichnis, std::set<std::string>& gesehen, std::vector<Eintrag>& aus) {
    namespace fs = std::filesystem;
    std::error_code fehler;
    std::vector<std::string> dateien;
    // The error code keeps a missing directory from throwing; a failure midway keeps the names
    // found so far.
    for (fs::directory_iterator it(verzeichnis, fehler), ende; !fehler && it != ende; it.increment(fehler)) {
      const std::string name = it->path().filename().string();
      // The length test drops a file called just ".desktop", which is exactly 8 characters.
      if (name.size() > 8 && name.ends_with(".desktop")) dateien.push_back(name);
    }
    // Directory order differs between file systems; sorted names keep the catalogue stable.
    std::sort(dateien.begin(), dateien.end());
    for (const auto& name : dateien) {
      // The id is claimed before the file is parsed, so a user's entry with Hidden=true also
      // suppresses the system-wide one of the same name.
      if (!gesehen.insert(name).second) continue;
      if (auto e = eintrag(verzeichnis + "/" + name)) aus.push_back(std::move(*e));
    }
  }

  static std::optional<Eintrag> eintrag(const std::string& pfad) {
    // Without KEEP_TRANSLATIONS only the current locale is loaded and Name[de] would be lost.
    KeyFile k(g_key_file_new());
    if (!g_key_file_load_from_file(k.get(), pfad.c_str(), G_KEY_FILE_KEEP_TRANSLATIONS, nullptr)) return std::nullopt;
    if (!g_key_file_has_group(k.get(), gruppe)) return std::nullopt;
    const auto typ = text(GText(g_key_file_get_string(k.get(), gruppe, "Type", nullptr)));
    // A missing Type is an empty optional, which compares unequal and rejects the entry too.
    if (typ != "Application" || wahr(k.get(), "NoDisplay") || wahr(k.get(), "Hidden")) return std::nullopt;

    Eintrag e{pfad, {}, wahr(k.get(), "Terminal")};
    auto dazu = [&e](std::optional<std::string> n) {
      if (n && std::find(e.namen.begin(), e.namen.end(), *n) == e.namen.end()) e.namen.push_back(std::move(*n));
    };
    // Own name first, then the user's language, German last: "Calculator (Rechner)".
    dazu(text(GText(g_key_file_get_string(k.get(), gruppe, "Name", nullptr))));
    if (e.namen.empty()) return std::nullopt;
    // Without a translation GLib falls back to the plain Name, which the duplicate check then
    // drops.
    dazu(text(GText(g_key_file_get_locale_string(k.get(), gruppe, "Name", nullptr, nullptr))));
    dazu(text(GText(g_key_file_get_locale_string(k.get(), gruppe, "Name", "de", nullptr))));
    // The cast gives both list elements one type, without which the loop would not compile.
    for (const char* sprache : {static_cast<const char*>(nullptr), "de"}) {
      auto g = text(GText(sprache ? g_key_file_get_locale_string(k.get(), gruppe, "GenericName", sprache, nullptr)
                                  : g_key_file_get_string(k.get(), gruppe, "GenericName", nullptr)));
      if (g && std::find(e.gattungen.begin(), e.gattungen.end(), *g) == e.gattungen.end()) e.gattungen.push_back(*g);
    }
    return e;
  }

  std::string heim_;
};

}  // namespace

std::unique_ptr<Katalogquelle> neueXdgQuelle(std::string heim) { return std::make_unique<XdgQuelle>(std::move(heim)); }

}  // namespace pelkon
