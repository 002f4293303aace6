#pragma once
// Programs on the virtual desktop for the tests that operate them.

#include <atspi/atspi.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace pelkon::hilfe {

using namespace std::chrono_literals;

inline bool warteBis(const std::function<bool()>& bedingung, std::chrono::milliseconds hoechstens = 10s) {
  auto ende = std::chrono::steady_clock::now() + hoechstens;
  while (!bedingung()) {
    if (std::chrono::steady_clock::now() > ende) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// A program with its standard output; ended with the test. `ohneTerminal` starts it in a session of
// its own with no controlling terminal and standard input from /dev/null.
class Kind {
 public:
  explicit Kind(std::vector<std::string> argv, bool ohneTerminal = false) {
    int rohr[2];
    if (pipe(rohr) != 0) return;
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    posix_spawn_file_actions_adddup2(&aktionen, rohr[1], 1);
    posix_spawn_file_actions_addclose(&aktionen, rohr[0]);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (ohneTerminal) {
      posix_spawn_file_actions_addopen(&aktionen, 0, "/dev/null", O_RDONLY, 0);
      posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    }
    std::vector<char*> a;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    pid_t p = 0;
    if (posix_spawnp(&p, a[0], &aktionen, &attr, a.data(), environ) == 0) pid_ = p;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&aktionen);
    close(rohr[1]);
    aus_ = rohr[0];
    fcntl(aus_, F_SETFL, O_NONBLOCK);
  }
  ~Kind() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (aus_ >= 0) close(aus_);
  }
  Kind(const Kind&) = delete;
  Kind& operator=(const Kind&) = delete;

  int32_t pid() const { return pid_; }
  int status() const { return status_; }
  bool laeuft() {
    int st = 0;
    if (pid_ > 0 && waitpid(pid_, &st, WNOHANG) == pid_) {
      pid_ = 0;
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    lies();
    return pid_ > 0;
  }
  // What it wrote so far.
  const std::string& bisher() {
    lies();
    return text_;
  }
  // Forgets what it wrote so far.
  void verwirf() {
    lies();
    text_.clear();
  }
  // Whether its standard output reached its end: nothing else holds it open any more.
  bool ausgabeZu() {
    lies();
    return zu_;
  }
  // Everything it wrote until it ended; none when it does not end in time.
  std::optional<std::string> ausgabe(std::chrono::milliseconds hoechstens = 10s) {
    if (!warteBis([&] { return !laeuft(); }, hoechstens)) return std::nullopt;
    lies();
    return text_;
  }

 private:
  void lies() {
    char puffer[512];
    ssize_t n;
    while (aus_ >= 0 && (n = read(aus_, puffer, sizeof puffer)) > 0) text_.append(puffer, static_cast<size_t>(n));
    if (aus_ >= 0 && n == 0) zu_ = true;
  }

  int32_t pid_ = 0;
  int aus_ = -1;
  int status_ = -1;
  bool zu_ = false;
  std::string text_;
};

// The accessibility tree of a program, read directly so the checks do not share Pelkon's own reader.
inline AtspiAccessible* suche(AtspiAccessible* a, const std::function<bool(AtspiAccessible*)>& passt, int tiefe = 0) {
  if (!a || tiefe > 30) return nullptr;
  if (passt(a)) return static_cast<AtspiAccessible*>(g_object_ref(a));
  gint n = atspi_accessible_get_child_count(a, nullptr);
  for (gint i = 0; i < n; ++i) {
    AtspiAccessible* k = atspi_accessible_get_child_at_index(a, i, nullptr);
    AtspiAccessible* t = suche(k, passt, tiefe + 1);
    if (k) g_object_unref(k);
    if (t) return t;
  }
  return nullptr;
}

// The first element of the program with this AT-SPI role (and name, when given); unref it.
inline AtspiAccessible* element(int32_t pid, const std::string& rolle, const std::optional<std::string>& name = {}) {
  atspi_init();
  AtspiAccessible* desktop = atspi_get_desktop(0);
  AtspiAccessible* gefunden = nullptr;
  gint n = atspi_accessible_get_child_count(desktop, nullptr);
  for (gint i = 0; i < n && !gefunden; ++i) {
    AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
    if (app && static_cast<int32_t>(atspi_accessible_get_process_id(app, nullptr)) == pid)
      gefunden = suche(app, [&](AtspiAccessible* a) {
        gchar* r = atspi_accessible_get_role_name(a, nullptr);
        gchar* nm = atspi_accessible_get_name(a, nullptr);
        bool ja = r && rolle == r && (!name || (nm && *name == nm));
        g_free(r);
        g_free(nm);
        return ja;
      });
    if (app) g_object_unref(app);
  }
  g_object_unref(desktop);
  return gefunden;
}

// The text of an element with a text interface; none without one.
inline std::optional<std::string> textVon(AtspiAccessible* a) {
  std::optional<std::string> text;
  if (AtspiText* t = atspi_accessible_get_text_iface(a)) {
    gchar* s = atspi_text_get_text(t, 0, -1, nullptr);
    text = s ? s : "";
    g_free(s);
    g_object_unref(t);
  }
  return text;
}

inline std::optional<std::string> textIn(int32_t pid, const std::string& rolle) {
  AtspiAccessible* a = element(pid, rolle);
  if (!a) return std::nullopt;
  auto text = textVon(a);
  g_object_unref(a);
  return text;
}

// LibreOffice's profile fixes the language it shows to English, whichever language packs the machine has.
inline void officeAufEnglisch() {
  const std::string profil = std::string(std::getenv("XDG_CONFIG_HOME")) + "/libreoffice/4/user";
  std::filesystem::create_directories(profil);
  std::ofstream(profil + "/registrymodifications.xcu")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
         "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
      << "<item oor:path=\"/org.openoffice.Office.Linguistic/General\"><prop oor:name=\"UILocale\" "
         "oor:op=\"fuse\"><value>en-US</value></prop></item>\n</oor:items>\n";
}

// Screen centre of an element, none while it has no place yet.
inline std::optional<std::pair<double, double>> mitte(int32_t pid, const std::string& rolle, const std::string& name) {
  AtspiAccessible* a = element(pid, rolle, name);
  if (!a) return std::nullopt;
  std::optional<std::pair<double, double>> m;
  if (AtspiComponent* c = atspi_accessible_get_component_iface(a)) {
    if (AtspiRect* r = atspi_component_get_extents(c, ATSPI_COORD_TYPE_SCREEN, nullptr)) {
      if (r->width > 1 && r->x >= 0) m = std::pair{r->x + r->width / 2.0, r->y + r->height / 2.0};
      g_free(r);
    }
    g_object_unref(c);
  }
  g_object_unref(a);
  return m;
}

}  // namespace pelkon::hilfe
