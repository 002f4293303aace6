#include "platform/linux/xdg/arbeitsplatz.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

#include "platform/linux/linux.h"
#include "platform/linux/atspi/zugang.h"

namespace pelkon {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

template <typename T>
struct GFrei {
  void operator()(T* p) const {
    if (p) g_object_unref(p);
  }
};
template <typename T>
using GZeiger = std::unique_ptr<T, GFrei<T>>;
struct GText {
  void operator()(char* p) const { g_free(p); }
};
using GString = std::unique_ptr<char, GText>;
struct GListe {
  void operator()(GList* l) const { g_list_free_full(l, g_object_unref); }
};

std::string klein(std::string s) {
  for (auto& c : s) c = static_cast<char>(g_ascii_tolower(c));
  return s;
}

std::string ausDatei(const std::string& pfad) {
  std::ifstream f(pfad);
  std::string s;
  std::getline(f, s);
  return s;
}

std::string prozessName(int32_t pid) { return ausDatei("/proc/" + std::to_string(pid) + "/comm"); }

std::string exeName(int32_t pid) {
  std::error_code fehler;
  auto ziel = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", fehler);
  return fehler ? std::string() : ziel.filename().string();
}

std::string echterPfad(const std::string& pfad) {
  std::error_code fehler;
  auto p = fs::canonical(pfad, fehler);
  return fehler ? std::string() : p.string();
}

int32_t elternVon(int32_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), {});
  // The process name in parentheses may hold blanks; the fields after it are plain.
  auto zu = stat.rfind(')');
  if (zu == std::string::npos) return 0;
  char zustand = 0;
  int eltern = 0;
  if (sscanf(stat.c_str() + zu + 1, " %c %d", &zustand, &eltern) != 2) return 0;
  return eltern;
}

bool stammtVon(int32_t pid, int32_t ahne) {
  for (int i = 0; pid > 1 && i < 32; ++i, pid = elternVon(pid))
    if (pid == ahne) return true;
  return false;
}

// The process's arguments after its program.
std::vector<std::string> argumente(int32_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string roh((std::istreambuf_iterator<char>(f)), {});
  std::vector<std::string> r;
  for (size_t a = 0; a < roh.size();) {
    size_t e = roh.find('\0', a);
    if (e == std::string::npos) e = roh.size();
    r.push_back(roh.substr(a, e - a));
    a = e + 1;
  }
  if (!r.empty()) r.erase(r.begin());
  return r;
}

// Whether a folder is one of the search path's (where unrelated programs stand side by side).
bool imSuchpfad(const fs::path& ordner) {
  const char* pfad = g_getenv("PATH");
  std::string_view rest = pfad ? pfad : "";
  while (!rest.empty()) {
    auto teil = rest.substr(0, rest.find(':'));
    rest.remove_prefix(std::min(rest.size(), teil.size() + 1));
    if (!teil.empty() && echterPfad(std::string(teil)) == ordner.string()) return true;
  }
  return false;
}

}  // namespace

// The desktop entries as matching a window to its entry needs them, read once for a round of
// matches: each entry's program is looked up on the search path once, not once per running program.
struct Eintraege {
  struct Eintrag {
    GDesktopAppInfo* info;
    std::string programm;  // the real path of its executable; "" when it has none on the search path
    bool imTerminal;
  };
  std::unique_ptr<GList, GListe> liste{g_app_info_get_all()};
  std::vector<Eintrag> alle;

  Eintraege() {
    for (GList* l = liste.get(); l; l = l->next) {
      if (!G_IS_DESKTOP_APP_INFO(l->data)) continue;
      auto* info = G_DESKTOP_APP_INFO(l->data);
      std::string programm;
      if (const char* e = g_app_info_get_executable(G_APP_INFO(info))) {
        GString voll(g_find_program_in_path(e));
        if (voll) programm = echterPfad(voll.get());
      }
      alle.push_back({info, std::move(programm), g_desktop_app_info_get_boolean(info, "Terminal") != FALSE});
    }
  }
};

namespace {

// How many of an entry's options the process was started with, when the entry starts it through a
// wrapper beside its binary in a folder of its own (libreoffice --calc runs soffice.bin --calc); -1
// when the entry does not start this process.
int aufrufPasst(const Eintraege::Eintrag& eintrag, const fs::path& exe, const std::vector<std::string>& argv) {
  const char* zeile = g_app_info_get_commandline(G_APP_INFO(eintrag.info));
  const std::string& ziel = eintrag.programm;
  if (!zeile || ziel.empty() || exe.empty()) return -1;
  if (fs::path(ziel).parent_path() != exe.parent_path()) return -1;
  gchar** teile = nullptr;
  if (!g_shell_parse_argv(zeile, nullptr, &teile, nullptr)) return -1;
  int optionen = 0;
  bool alle = true;
  for (gchar** t = teile + 1; *t; ++t) {
    if ((*t)[0] != '-') continue;
    if (std::find(argv.begin(), argv.end(), *t) == argv.end()) alle = false;
    ++optionen;
  }
  g_strfreev(teile);
  return alle && optionen > 0 && !imSuchpfad(exe.parent_path()) ? optionen : -1;
}

std::string eintragsId(const std::string& ort) {
  auto name = fs::path(ort).filename().string();
  if (name.ends_with(".desktop")) name.resize(name.size() - 8);
  return name;
}

// The desktop entry a window belongs to: by its WM_CLASS against StartupWMClass and the entry's id,
// else by the executable (entries of terminal programs never: an interpreter is not the window's program),
// else by the options it was started with (an office suite's start-up dialogs carry the suite's class).
GZeiger<GDesktopAppInfo> eintragFuer(const std::vector<std::string>& fensterKlassen, int32_t pid,
                                     const Eintraege& eintraege) {
  std::vector<std::string> klassen;
  for (auto& k : fensterKlassen) klassen.push_back(klein(k));
  std::string exe = echterPfad("/proc/" + std::to_string(pid) + "/exe");
  GDesktopAppInfo* nachKlasse = nullptr;
  GDesktopAppInfo* nachId = nullptr;
  GDesktopAppInfo* nachProgramm = nullptr;
  GDesktopAppInfo* nachAufruf = nullptr;
  int aufrufOptionen = -1;
  const auto argv = argumente(pid);
  for (const auto& eintrag : eintraege.alle) {
    auto* info = eintrag.info;
    if (const char* k = g_desktop_app_info_get_startup_wm_class(info);
        k && std::find(klassen.begin(), klassen.end(), klein(k)) != klassen.end() && !nachKlasse)
      nachKlasse = info;
    if (const char* id = g_app_info_get_id(G_APP_INFO(info)); id && !nachId) {
      std::string i = klein(eintragsId(id));
      // Reverse-domain ids end in the program's class: org.xfce.mousepad for "mousepad".
      for (auto& k : klassen)
        if (i == k || i.ends_with("." + k)) nachId = info;
    }
    if (!nachProgramm && !exe.empty() && !eintrag.imTerminal && eintrag.programm == exe) nachProgramm = info;
    if (!eintrag.imTerminal)
      if (int n = aufrufPasst(eintrag, exe, argv); n > aufrufOptionen) {
        aufrufOptionen = n;
        nachAufruf = info;
      }
  }
  GDesktopAppInfo* treffer = nachKlasse ? nachKlasse : nachId ? nachId : nachProgramm ? nachProgramm : nachAufruf;
  if (treffer) g_object_ref(treffer);
  return GZeiger<GDesktopAppInfo>(treffer);
}

bool laeuftNoch(int32_t pid) { return kill(pid, 0) == 0 && ausDatei("/proc/" + std::to_string(pid) + "/stat").find(") Z") == std::string::npos; }

// A window of the program this desktop entry starts, topmost first.
std::optional<Fensterinfo> fensterVonEintrag(Fensterverwalter& fv, const std::string& ort) {
  auto s = fv.fenster();
  Eintraege eintraege;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    if (it->pid <= 0) continue;
    auto e = eintragFuer(it->klassen, it->pid, eintraege);
    if (!e) continue;
    const char* datei = g_desktop_app_info_get_filename(e.get());
    if (datei && eintragsId(datei) == eintragsId(ort)) return *it;
  }
  return std::nullopt;
}

bool gleich(const Fensterinfo& a, const Fensterinfo& b) { return a.id == b.id; }

void starteUndWarte(Fensterverwalter& fv, const std::string& ort, const std::optional<std::string>& dokument,
                    bool aktivieren, const std::function<void(std::optional<Programm>)>& fertig) {
  GZeiger<GDesktopAppInfo> info(g_desktop_app_info_new_from_filename(ort.c_str()));
  // A program that runs in a terminal would open a terminal, which is never operated.
  if (!info || g_desktop_app_info_get_boolean(info.get(), "Terminal")) return fertig(std::nullopt);
  auto liefere = [&](const Fensterinfo& w) {
    if (w.pid <= 0) return false;
    if (aktivieren) fv.aktiviere(w.id, 2s);
    fertig(programmVon(w.pid, w));
    return true;
  };
  // A program that is already running is brought forward, as a second copy would surprise.
  if (!dokument)
    if (auto w = fensterVonEintrag(fv, ort); w && liefere(*w)) return;

  // Windows already there: a new one of the entry's program afterwards is what the launch opened,
  // even inside a process that was running before (a file manager's bulk renamer).
  auto vorher = fv.fenster();
  std::string programm;
  if (const char* e = g_app_info_get_executable(G_APP_INFO(info.get()))) {
    GString voll(g_find_program_in_path(e));
    if (voll) programm = echterPfad(voll.get());
  }
  auto neuesFensterDesProgramms = [&]() -> std::optional<Fensterinfo> {
    if (programm.empty()) return std::nullopt;
    auto s = fv.fenster();
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
      if (std::any_of(vorher.begin(), vorher.end(), [&](const Fensterinfo& v) { return gleich(v, *it); })) continue;
      if (it->pid > 0 && echterPfad("/proc/" + std::to_string(it->pid) + "/exe") == programm) return *it;
    }
    return std::nullopt;
  };

  GList* uris = nullptr;
  if (dokument) uris = g_list_append(uris, const_cast<char*>(dokument->c_str()));
  GZeiger<GAppLaunchContext> kontext(g_app_launch_context_new());
  std::atomic<int32_t> gestartet = 0;
  auto merke = [](GDesktopAppInfo*, GPid pid, gpointer daten) {
    static_cast<std::atomic<int32_t>*>(daten)->store(pid);
  };
  GError* fehler = nullptr;
  // Not reaped by GLib, so the launched pid is the program's own and not an intermediate's. The program
  // gets none of Pelkon's output: a reader of it would otherwise wait until the program quits.
  bool ok = g_desktop_app_info_launch_uris_as_manager(
      info.get(), uris, kontext.get(),
      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                               G_SPAWN_STDERR_TO_DEV_NULL),
      nullptr, nullptr, merke, &gestartet, &fehler);
  g_list_free(uris);
  if (fehler) g_error_free(fehler);
  if (!ok) return fertig(std::nullopt);
  int32_t pid = gestartet.load();
  auto beendet = std::make_shared<std::atomic<bool>>(pid == 0);
  if (pid > 0)
    std::thread([pid, beendet] {
      waitpid(pid, nullptr, 0);
      beendet->store(true);
    }).detach();

  auto anfang = std::chrono::steady_clock::now();
  auto ende = anfang + XdgArbeitsplatz::startFrist;
  while (std::chrono::steady_clock::now() < ende) {
    if (pid > 0) {
      for (auto& w : fv.fenster())
        if (w.pid > 0 && stammtVon(w.pid, pid) && liefere(w)) return;
    }
    // Handed over to a running instance (or started through a helper): the program's window counts.
    if (beendet->load() || std::chrono::steady_clock::now() - anfang > 2s) {
      if (auto w = fensterVonEintrag(fv, ort); w && liefere(*w)) return;
      if (auto w = neuesFensterDesProgramms(); w && liefere(*w)) return;
    }
    std::this_thread::sleep_for(100ms);
  }
  // Still running without a window: that is the program, windowless.
  if (pid > 0 && !beendet->load() && laeuftNoch(pid)) return fertig(programmVon(pid, std::nullopt));
  fertig(std::nullopt);
}

}  // namespace

Programm programmVon(int32_t pid, const std::optional<Fensterinfo>& fenster, const Eintraege* eintraege) {
  std::optional<Eintraege> eigene;
  if (!eintraege) eintraege = &eigene.emplace();
  std::vector<std::string> namen;
  std::vector<std::string> arten;
  if (auto e = eintragFuer(fenster ? fenster->klassen : std::vector<std::string>{}, pid, *eintraege)) {
    if (const char* n = g_app_info_get_name(G_APP_INFO(e.get()))) namen.push_back(n);
    GString roh(g_desktop_app_info_get_string(e.get(), "Name"));
    if (roh) namen.push_back(roh.get());
    std::string_view liste = g_desktop_app_info_get_categories(e.get()) ? g_desktop_app_info_get_categories(e.get()) : "";
    while (!liste.empty()) {
      const auto art = liste.substr(0, liste.find(';'));
      if (!art.empty()) arten.emplace_back(art);
      liste.remove_prefix(std::min(liste.size(), art.size() + 1));
    }
  }
  namen.push_back(atspiName(pid));
  namen.push_back(prozessName(pid));
  Programm p{pid, {}, {}, std::move(arten)};
  for (auto& n : namen) {
    if (n.empty()) continue;
    if (p.name.empty()) {
      p.name = n;
    } else if (n != p.name && std::find(p.weitereNamen.begin(), p.weitereNamen.end(), n) == p.weitereNamen.end()) {
      p.weitereNamen.push_back(n);
    }
  }
  return p;
}

std::optional<Programm> XdgArbeitsplatz::vorne() {
  const auto w = fv_.vorne();
  if (!w || w->pid <= 0) return std::nullopt;
  return pelkon::programmVon(w->pid, *w);
}

std::optional<Programm> XdgArbeitsplatz::programmVon(int32_t pid) {
  if (pid <= 0 || !laeuftNoch(pid)) return std::nullopt;
  const auto seine = fensterVon(fv_.fenster(), pid);
  return pelkon::programmVon(pid, seine.empty() ? std::nullopt : std::optional(seine.front()));
}

bool XdgArbeitsplatz::aktiviere(const Programm& programm) {
  const auto seine = fensterVon(fv_.fenster(), programm.pid);
  return !seine.empty() && fv_.aktiviere(seine.front().id, 2s);
}

void XdgArbeitsplatz::oeffne(const std::string& ort, const std::optional<std::string>& dokument, bool aktivieren,
                             std::function<void(std::optional<Programm>)> fertig) {
  // Holds nothing of this object but the window manager, which lives as long as the platform.
  std::thread([&fv = fv_, ort, dokument, aktivieren, fertig = std::move(fertig)] {
    starteUndWarte(fv, ort, dokument, aktivieren, fertig);
  }).detach();
}

std::optional<std::string> XdgArbeitsplatz::browserFuer(const std::string& adresse) {
  auto doppelpunkt = adresse.find(':');
  if (doppelpunkt == std::string::npos || doppelpunkt == 0) return std::nullopt;
  GZeiger<GAppInfo> info(g_app_info_get_default_for_uri_scheme(klein(adresse.substr(0, doppelpunkt)).c_str()));
  if (!info || !G_IS_DESKTOP_APP_INFO(info.get())) return std::nullopt;
  const char* datei = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info.get()));
  if (!datei) return std::nullopt;
  return std::string(datei);
}

std::string XdgArbeitsplatz::anzeigeName(const std::string& ort) {
  GZeiger<GDesktopAppInfo> info(g_desktop_app_info_new_from_filename(ort.c_str()));
  if (info)
    if (const char* n = g_app_info_get_name(G_APP_INFO(info.get()))) return n;
  return eintragsId(ort);
}

std::vector<Programm> XdgArbeitsplatz::laufende() {
  std::vector<Programm> laufend;
  if (!anwendungen_) return laufend;
  const auto liste = anwendungen_();
  const auto alle = fv_.fenster();
  // The entries are read once for all running programs.
  Eintraege eintraege;
  for (const auto& [pid, atspi] : liste) {
    if (pid <= 0) continue;
    const auto seine = fensterVon(alle, pid);
    Programm p = pelkon::programmVon(pid, seine.empty() ? std::nullopt : std::optional(seine.front()), &eintraege);
    // What the toolkit and the executable call it count as names too.
    for (const std::string& n : {atspi, exeName(pid)}) {
      if (n.empty() || n == p.name || std::find(p.weitereNamen.begin(), p.weitereNamen.end(), n) != p.weitereNamen.end())
        continue;
      if (p.name.empty())
        p.name = n;
      else
        p.weitereNamen.push_back(n);
    }
    if (!p.name.empty()) laufend.push_back(std::move(p));
  }
  return laufend;
}


}  // namespace pelkon
