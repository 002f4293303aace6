/*
 * Detects the kind of desktop session from environment variables and makes the per-user changes it
 * needs. richteEin() picks the branch: on GNOME Wayland it writes the extension's files and the
 * list of permitted executables, then enables the extension through GSettings; on KDE Wayland it
 * has the KDE setup write its entry and waits for KWin to accept it; the other sessions only get a
 * message. Files go through lies() and schreibe(), so a repeated run can compare what is on disk
 * with what it wants and report whether anything changed.
 */
#include "platform/linux/einrichten.h"

#include <gio/gio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/linux/gnome/erweiterung.h"
#include "platform/linux/gnome/shell.h"
#include "platform/linux/kwin/eingabe.h"

namespace pelkon {

namespace fs = std::filesystem;

const std::string gnomeFehlt =
    "Pelkons Erweiterung für GNOME Shell läuft nicht. Ohne sie liest und bedient Pelkon Programme nur über die "
    "Bedienungshilfen: es sieht nicht, wo Fenster stehen, tippt und klickt nicht und hört nicht auf "
    "Alt+Umschalt+Leertaste. Führe „pelkon --einrichten“ aus und melde dich danach einmal ab und wieder an.";

namespace {

std::string umgebung(const char* name) {
  const char* w = std::getenv(name);
  return w ? w : "";
}

// Compares whole entries of the colon-separated list, not substrings. For "ubuntu:GNOME" the first
// entry is "ubuntu" and 7 characters are dropped; "GNOME" is then the last entry, and min() keeps
// remove_prefix from going past the end where no colon follows.
bool enthaelt(std::string_view desktops, std::initializer_list<std::string_view> namen) {
  while (!desktops.empty()) {
    auto teil = desktops.substr(0, desktops.find(':'));
    if (std::find(namen.begin(), namen.end(), teil) != namen.end()) return true;
    desktops.remove_prefix(std::min(desktops.size(), teil.size() + 1));
  }
  return false;
}

std::string datenOrdner(const std::string& heim) {
  const std::string d = umgebung("XDG_DATA_HOME");
  return d.empty() ? heim + "/.local/share" : d;
}

// A file that is missing or cannot be opened gives an empty string, so callers need no separate
// check for existence.
std::string lies(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The link leads to the binary itself, even when it was started through a symlink. If it cannot be
// read, the result is empty.
std::string selbst() {
  std::error_code f;
  return fs::read_symlink("/proc/self/exe", f).string();
}

// Written beside and then moved over the old one, so a shell reading it never sees half a file.
bool schreibe(const fs::path& p, std::string_view inhalt) {
  // The temporary file lies in the same folder because rename() replaces a file in one step only
  // within one file system.
  const fs::path neu = p.string() + ".neu";
  {
    // The inner block destroys the stream, which flushes and closes the file before it is renamed.
    std::ofstream f(neu, std::ios::binary | std::ios::trunc);
    if (!f.write(inhalt.data(), static_cast<std::streamsize>(inhalt.size()))) return false;
  }
  std::error_code fehler;
  fs::rename(neu, p, fehler);
  return !fehler;
}

// The executables that may call the extension: this one, and those of earlier setups that still exist.
std::string erlaubte(const fs::path& datei, const std::string& programm) {
  std::vector<std::string> liste;
  // With exceptions off, missing or malformed JSON gives a discarded value that is no array, and
  // the list starts afresh. If the old list holds /a/pelkon (deleted) and /b/pelkon, a setup by
  // /c/pelkon yields /b/pelkon and /c/pelkon.
  const auto alt = nlohmann::json::parse(lies(datei), nullptr, false);
  if (alt.is_array())
    for (auto& e : alt) {
      std::error_code f;
      if (e.is_string() && fs::is_regular_file(e.get<std::string>(), f)) liste.push_back(e.get<std::string>());
    }
  if (std::find(liste.begin(), liste.end(), programm) == liste.end()) liste.push_back(programm);
  return nlohmann::json(liste).dump() + "\n";
}

// Adds the extension to org.gnome.shell's enabled ones; false where the shell's settings are not installed.
bool schalteEin() {
  GSettingsSchemaSource* quelle = g_settings_schema_source_get_default();
  if (!quelle) return false;
  // The schema is looked up first because g_settings_new() aborts the whole program when it is not
  // installed.
  GSettingsSchema* schema = g_settings_schema_source_lookup(quelle, "org.gnome.shell", TRUE);
  if (!schema) return false;
  g_settings_schema_unref(schema);
  GSettings* s = g_settings_new("org.gnome.shell");
  gchar** an = g_settings_get_strv(s, "enabled-extensions");
  // Holds borrowed pointers into `an` and `id`, so both must outlive the call to
  // g_settings_set_strv(). That call also needs the closing null pointer.
  std::vector<const gchar*> neu;
  bool schon = false;
  for (gchar** e = an; *e; ++e) {
    schon = schon || std::string_view(*e) == gnome::uuid;
    neu.push_back(*e);
  }
  const std::string id(gnome::uuid);
  if (!schon) neu.push_back(id.c_str());
  neu.push_back(nullptr);
  bool ok = schon || g_settings_set_strv(s, "enabled-extensions", neu.data());
  // Switched off as a whole (the user's choice in the Extensions program) nothing of it would load.
  if (g_settings_get_boolean(s, "disable-user-extensions")) ok = g_settings_set_boolean(s, "disable-user-extensions", FALSE) && ok;
  // GSettings writes in the background; without waiting here, a short-lived setup run could exit
  // before the change is stored.
  g_settings_sync();
  g_strfreev(an);
  g_object_unref(s);
  return ok;
}

}  // namespace

Sitzungsart sitzungsart() {
  // Both variables must agree before this counts as Wayland. DISPLAY is asked only afterwards,
  // since XWayland sets it in Wayland sessions too.
  const bool wayland = umgebung("XDG_SESSION_TYPE") == "wayland" && !umgebung("WAYLAND_DISPLAY").empty();
  if (wayland) {
    const std::string desktops = umgebung("XDG_CURRENT_DESKTOP");
    if (enthaelt(desktops, {"GNOME", "GNOME-Classic", "ubuntu"})) return Sitzungsart::gnomeWayland;
    if (enthaelt(desktops, {"KDE"})) return Sitzungsart::kdeWayland;
    return Sitzungsart::andereWayland;
  }
  if (!umgebung("DISPLAY").empty()) return Sitzungsart::x11;
  return Sitzungsart::keine;
}

bool kdeEingerichtet(const std::string& heim) { return kdeEingerichtet(datenOrdner(heim), selbst()); }

// Compares the contents, not mere existence, so an extension left by another Pelkon version counts
// as not set up. The list of permitted executables is not looked at.
bool gnomeEingerichtet(const std::string& heim) {
  const fs::path ort = fs::path(datenOrdner(heim)) / "gnome-shell/extensions" / std::string(gnome::uuid);
  return lies(ort / "extension.js") == gnome::erweiterung && lies(ort / "metadata.json") == gnome::metadata;
}

Einrichtung richteGnomeEin(const std::string& daten, const std::string& programm, bool laeuft) {
  Einrichtung e;
  const fs::path ort = fs::path(daten) / "gnome-shell/extensions" / std::string(gnome::uuid);
  std::error_code fehler;
  fs::create_directories(ort, fehler);
  // Taken before anything is written; afterwards the files would match and a replaced extension
  // could not be told from an unchanged one.
  const bool gleich = lies(ort / "extension.js") == gnome::erweiterung && lies(ort / "metadata.json") == gnome::metadata;
  const std::string erlaubt = erlaubte(ort / "erlaubt.json", programm);
  const bool erlaubtGleich = lies(ort / "erlaubt.json") == erlaubt;
  if (fehler || !schreibe(ort / "erlaubt.json", erlaubt) ||
      (!gleich && (!schreibe(ort / "metadata.json", gnome::metadata) || !schreibe(ort / "extension.js", gnome::erweiterung)))) {
    e.meldung = "Pelkons Erweiterung für GNOME Shell ließ sich nicht nach „" + ort.string() + "“ schreiben.";
    return e;
  }
  e.neu = !gleich || !erlaubtGleich;
  if (!schalteEin()) {
    e.meldung = "Pelkons Erweiterung für GNOME Shell liegt in „" + ort.string() +
                "“, ließ sich aber nicht einschalten: GNOME Shell ist hier nicht installiert.";
    return e;
  }
  e.ok = true;
  // If the files were just replaced, a shell that answers is still running the old code, so the
  // user is told to log in again even though `laeuft` is true.
  if (laeuft && gleich)
    e.meldung = "Pelkons Erweiterung für GNOME Shell ist eingerichtet und läuft. Es bleibt nichts zu tun.";
  else
    e.meldung = "Pelkons Erweiterung für GNOME Shell ist eingerichtet und eingeschaltet. GNOME lädt sie erst bei "
                "der nächsten Anmeldung: Melde dich einmal ab und wieder an. Danach sieht Pelkon das Fenster vorne, "
                "tippt und klickt darin, zeigt den Ring und hört auf Alt+Umschalt+Leertaste.";
  return e;
}

Einrichtung richteEin(const std::string& heim) {
  switch (sitzungsart()) {
    case Sitzungsart::gnomeWayland: {
      GnomeShell shell;
      return richteGnomeEin(datenOrdner(heim), selbst(), shell.da());
    }
    case Sitzungsart::kdeWayland: {
      Einrichtung e = richteKdeEin(datenOrdner(heim), selbst());
      // KWin learns of the entry a moment after KDE's cache does.
      if (e.ok && e.neu) {
        const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Asks through a fresh KWinEingabe every 200 ms for about five seconds. Running out of
        // time does not turn the result into a failure.
        while (!KWinEingabe().da() && std::chrono::steady_clock::now() < ende)
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      return e;
    }
    case Sitzungsart::andereWayland:
      return {false, false,
              "Für diese Wayland-Sitzung hat Pelkon noch nichts einzurichten: es liest und bedient Programme über die "
              "Bedienungshilfen, tippt und klickt aber nur in X11-Programmen."};
    case Sitzungsart::x11:
      return {true, false, "Auf dieser X11-Sitzung braucht Pelkon nichts einzurichten."};
    case Sitzungsart::keine:
      break;
  }
  return {false, false, "Ohne grafische Sitzung gibt es nichts einzurichten."};
}

}  // namespace pelkon
