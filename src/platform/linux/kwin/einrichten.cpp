// Setting Pelkon up for KDE Plasma: the desktop entry by which KWin lets this executable use its fake
// input (KWin looks the entry up by the executable's path).
#include <glib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/linux/einrichten.h"

namespace pelkon {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view vorsilbe = "pelkon-kwin-";

std::string lies(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The executable as the entry's Exec key writes it: quoted where the path has more than plain
// characters, then with the backslashes a desktop entry's string value escapes.
std::string execWert(const std::string& programm) {
  const bool schlicht = programm.find_first_not_of(
                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._+-") == std::string::npos;
  std::string q = programm;
  if (!schlicht) {
    q = "\"";
    for (char c : programm) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
      q += c;
    }
    q += '"';
  }
  std::string w;
  for (char c : q) {
    if (c == '\\') w += '\\';
    w += c;
  }
  return w;
}

std::string eintragsName(const std::string& programm) {
  char h[17];
  std::snprintf(h, sizeof h, "%016zx", std::hash<std::string>{}(programm));
  return std::string(vorsilbe) + h + ".desktop";
}

// The program that Exec names in one of Pelkon's entries.
std::string execVon(const std::string& inhalt) {
  std::istringstream s(inhalt);
  for (std::string z; std::getline(s, z);)
    if (z.starts_with("Exec=")) return z.substr(5);
  return {};
}

}  // namespace

std::string kdeEintrag(const std::string& programm) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Pelkon\n"
         "Comment=Lässt Pelkon in KDE Plasma tippen und klicken\n"
         "Exec=" + execWert(programm) + "\n"
         "NoDisplay=true\n"
         "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n";
}

bool kdeEingerichtet(const std::string& daten, const std::string& programm) {
  return lies(fs::path(daten) / "applications" / eintragsName(programm)) == kdeEintrag(programm);
}

Einrichtung richteKdeEin(const std::string& daten, const std::string& programm) {
  Einrichtung e;
  if (programm.empty() || programm.find('\n') != std::string::npos) {
    e.meldung = "Pelkon weiß nicht, wo sein Programm liegt, und kann KWin darum nicht einrichten.";
    return e;
  }
  const fs::path ort = fs::path(daten) / "applications";
  std::error_code fehler;
  fs::create_directories(ort, fehler);
  // Entries of earlier setups whose program is gone would only clutter the menu cache.
  for (const auto& d : fs::directory_iterator(ort, fehler)) {
    const std::string n = d.path().filename().string();
    if (!n.starts_with(vorsilbe) || n == eintragsName(programm)) continue;
    gchar* alt = g_shell_unquote(execVon(lies(d.path())).c_str(), nullptr);
    std::error_code f;
    if (alt && !fs::exists(alt, f)) fs::remove(d.path(), f);
    g_free(alt);
  }
  const fs::path datei = ort / eintragsName(programm);
  e.neu = lies(datei) != kdeEintrag(programm);
  if (e.neu) {
    const fs::path neu = datei.string() + ".neu";
    bool ok = false;
    {
      std::ofstream f(neu, std::ios::binary | std::ios::trunc);
      const std::string inhalt = kdeEintrag(programm);
      ok = static_cast<bool>(f.write(inhalt.data(), static_cast<std::streamsize>(inhalt.size())));
    }
    if (ok) fs::rename(neu, datei, fehler);
    if (!ok || fehler) {
      e.meldung = "Der Eintrag, mit dem KWin Pelkon tippen und klicken lässt, ließ sich nicht nach „" + datei.string() +
                  "“ schreiben.";
      return e;
    }
  }
  // KWin finds entries through KDE's menu cache, which must learn of the new one (Plasma 6 builds it
  // with its own tool).
  bool cache = false;
  for (const char* werkzeug : {"kbuildsycoca6", "kbuildsycoca5"}) {
    gchar* argv[] = {const_cast<gchar*>(werkzeug), nullptr};
    gint status = 0;
    cache = g_spawn_sync(nullptr, argv, nullptr,
                         GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
                         nullptr, nullptr, nullptr, &status, nullptr) &&
            g_spawn_check_wait_status(status, nullptr);
    if (cache) break;
  }
  e.ok = true;
  e.meldung = e.neu ? "Pelkon ist für KDE Plasma eingerichtet: KWin lässt es tippen und klicken, ein schon laufendes Pelkon ab "
                           "seinem nächsten Start."
                    : "Pelkon ist für KDE Plasma eingerichtet. Es bleibt nichts zu tun.";
  if (!cache)
    e.meldung += " „kbuildsycoca5“ lief nicht; bis KDE seinen Programmkatalog neu liest (spätestens nach der nächsten "
                 "Anmeldung), tippt und klickt Pelkon nur in X11-Programmen.";
  return e;
}

}  // namespace pelkon
