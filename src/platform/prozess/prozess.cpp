#include "platform/prozess/prozess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <condition_variable>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <thread>

#include "platform/prozess/nachkommen.h"

namespace pelkon {

namespace {

[[noreturn]] void systemFehler(int nummer) { throw std::system_error(nummer, std::system_category()); }

// Writing to a child that has gone must become EPIPE, not the end of this program.
void ohneSigpipe() {
  static std::once_flag einmal;
  std::call_once(einmal, [] {
    struct sigaction s {};
    s.sa_handler = SIG_IGN;
    sigemptyset(&s.sa_mask);
    sigaction(SIGPIPE, &s, nullptr);
  });
}

std::pair<Datei, Datei> rohr() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) systemFehler(errno);
  return {Datei(fds[0]), Datei(fds[1])};
}

class SpawnAktionen {
 public:
  SpawnAktionen() {
    if (int e = posix_spawn_file_actions_init(&a)) systemFehler(e);
  }
  ~SpawnAktionen() { posix_spawn_file_actions_destroy(&a); }
  posix_spawn_file_actions_t a;
};

class SpawnAttribute {
 public:
  SpawnAttribute() {
    if (int e = posix_spawnattr_init(&a)) systemFehler(e);
  }
  ~SpawnAttribute() { posix_spawnattr_destroy(&a); }
  posix_spawnattr_t a;
};

void pruefe(int e) {
  if (e) systemFehler(e);
}

}  // namespace

// Shared between the child object, its reaper and its grace timer, so either may outlive the others.
struct Kind::Zustand {
  int pid = -1;
  unsigned long long start = 0;  // tells the child's own descendants from older processes
  std::mutex m;
  std::condition_variable cv;
  bool geerntet = false;
  bool endet = false;
  int status = 0;

  // Only while the child is unreaped is its pid (the group id) surely ours.
  void sende(int nummer) {
    if (!geerntet) killpg(pid, nummer);
  }

  // Politely ends the child's group and every descendant outside it, those handed to this process when their
  // parent exited (a daemon forked twice) included; returns those descendants. Holds the whole tree still
  // meanwhile, so nothing it starts in the moment escapes. Called with m held.
  std::vector<nachkommen::Prozess> beendeBaum();
};

namespace {

std::mutex registerSchloss;
int ernterBedarf = 0;  // guarded by registerSchloss: children and endings that may still leave orphans

// This process adopts orphaned descendants only while it has children of its own to clean up after; otherwise
// orphans of the programs it opened for the user would become its unreaped zombies.
void brauchtErnter() {
  std::lock_guard l(registerSchloss);
  if (ernterBedarf++ == 0) nachkommen::werdeErnter(true);
}

void brauchtKeinenErnter() {
  std::lock_guard l(registerSchloss);
  if (--ernterBedarf == 0) nachkommen::werdeErnter(false);
}

// Kills what is left of `baum` after `bis` and reaps those that became ours; gives up a while after `bis`.
void raeumeAuf(std::vector<nachkommen::Prozess> baum, std::chrono::steady_clock::time_point bis) {
  bool getoetet = false;
  while (!baum.empty()) {
    auto jetzt = std::chrono::steady_clock::now();
    if (jetzt >= bis && !getoetet) {
      for (const auto& n : baum) nachkommen::sende(n, SIGKILL);
      getoetet = true;
    }
    nachkommen::ernte(baum);
    if (baum.empty() || jetzt > bis + std::chrono::seconds(2)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::vector<int> kindPids();
std::vector<nachkommen::Prozess> hinterlassen(int gruppe, unsigned long long seit);

// Never destroyed: reapers are detached and may still be at work while the program exits.
std::set<std::shared_ptr<Kind::Zustand>>& lebende() {
  using Menge = std::set<std::shared_ptr<Kind::Zustand>>;
  alignas(Menge) static unsigned char platz[sizeof(Menge)];
  static Menge* s = ::new (platz) Menge();
  return *s;
}

void ernte(std::shared_ptr<Kind::Zustand> z) {
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(z->pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  std::vector<nachkommen::Prozess> waisen;
  {
    std::lock_guard l(z->m);
    // Gone, on its own or ended: what it started outside its group has been handed to us; it goes too.
    waisen = hinterlassen(z->pid, z->start);
    for (const auto& w : waisen) nachkommen::sende(w, SIGKILL);
  }
  raeumeAuf(std::move(waisen), std::chrono::steady_clock::now());
  {
    std::lock_guard l(z->m);
    // The exited leader still holds the group id: whatever it left behind in its group goes with it.
    killpg(z->pid, SIGKILL);
    int status = 0;
    while (waitpid(z->pid, &status, 0) < 0 && errno == EINTR) {
    }
    z->status = status;
    z->geerntet = true;
  }
  z->cv.notify_all();
  {
    std::lock_guard l(registerSchloss);
    lebende().erase(z);
  }
  brauchtKeinenErnter();
}

std::vector<int> kindPids() {
  std::lock_guard l(registerSchloss);
  std::vector<int> pids;
  for (const auto& z : lebende()) pids.push_back(z->pid);
  return pids;
}

// What the child left with this process: descendants of it that are now this process's children, and theirs.
std::vector<nachkommen::Prozess> hinterlassen(int gruppe, unsigned long long seit) {
  std::vector<nachkommen::Prozess> r;
  for (const auto& w : nachkommen::adoptierte(gruppe, seit, kindPids())) {
    r.push_back(w);
    nachkommen::sende(w, SIGSTOP);
    for (const auto& n : nachkommen::halteAn(w.pid)) r.push_back(n);
  }
  return r;
}

}  // namespace

std::vector<nachkommen::Prozess> Kind::Zustand::beendeBaum() {
  if (geerntet) return {};
  killpg(pid, SIGSTOP);
  auto baum = nachkommen::halteAn(pid);
  for (const auto& w : hinterlassen(pid, start)) baum.push_back(w);
  killpg(pid, SIGTERM);
  for (const auto& n : baum) nachkommen::sende(n, SIGTERM);
  killpg(pid, SIGCONT);
  for (const auto& n : baum) nachkommen::sende(n, SIGCONT);
  return baum;
}

bool ausfuehrbar(const std::string& pfad) {
  struct stat s {};
  return ::stat(pfad.c_str(), &s) == 0 && S_ISREG(s.st_mode) && ::access(pfad.c_str(), X_OK) == 0;
}

std::vector<std::string> umgebung() {
  std::vector<std::string> e;
  for (char** v = environ; v && *v; ++v) e.emplace_back(*v);
  return e;
}

void setze(std::vector<std::string>& eintraege, std::string_view name, std::string_view wert) {
  std::string eintrag = std::string(name) + "=" + std::string(wert);
  bool gesetzt = false;
  for (auto it = eintraege.begin(); it != eintraege.end();) {
    if (it->size() > name.size() && it->compare(0, name.size(), name) == 0 && (*it)[name.size()] == '=') {
      if (gesetzt) {
        it = eintraege.erase(it);
        continue;
      }
      *it = eintrag;
      gesetzt = true;
    }
    ++it;
  }
  if (!gesetzt) eintraege.push_back(eintrag);
}

std::string tempVerzeichnis() {
  // The runtime directory is private to the user; the shared ones come after it.
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    std::error_code egal;
    if (const char* t = std::getenv(name); t && *t && std::filesystem::is_directory(t, egal)) return t;
  }
  return "/tmp";
}

Datei& Datei::operator=(Datei&& andere) noexcept {
  if (this != &andere) {
    schliesse();
    fd_ = andere.gib();
  }
  return *this;
}

void Datei::schliesse() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::shared_ptr<Kind> Kind::starte(const Aufruf& aufruf) {
  ohneSigpipe();
  std::shared_ptr<Kind> k(new Kind());

  SpawnAktionen aktionen;
  SpawnAttribute attribute;
  Datei kindRein, kindRaus;
  if (aufruf.eingabeErben) {
    // fd 0 is passed on as it is.
  } else if (aufruf.mitEingabe) {
    auto [lesen, schreiben] = rohr();
    kindRein = std::move(lesen);
    k->rein_ = std::move(schreiben);
    pruefe(posix_spawn_file_actions_adddup2(&aktionen.a, kindRein.fd(), 0));
  } else {
    pruefe(posix_spawn_file_actions_addopen(&aktionen.a, 0, "/dev/null", O_RDONLY, 0));
  }
  if (aufruf.mitAusgabe) {
    auto [lesen, schreiben] = rohr();
    k->raus_ = std::move(lesen);
    kindRaus = std::move(schreiben);
    pruefe(posix_spawn_file_actions_adddup2(&aktionen.a, kindRaus.fd(), 1));
  } else {
    pruefe(posix_spawn_file_actions_addopen(&aktionen.a, 1, "/dev/null", O_WRONLY, 0));
  }
  pruefe(posix_spawn_file_actions_addopen(&aktionen.a, 2, "/dev/null", O_WRONLY, 0));
  // Not every library marks its descriptors close-on-exec: the child gets its three channels and nothing
  // of Pelkon's (the display, the buses, a recording), which would also keep them open after Pelkon ends.
  pruefe(posix_spawn_file_actions_addclosefrom_np(&aktionen.a, 3));
  if (!aufruf.verzeichnis.empty())
    pruefe(posix_spawn_file_actions_addchdir_np(&aktionen.a, aufruf.verzeichnis.c_str()));

  // Own group, so a stop reaches everything it starts; default signals and an empty mask, since this
  // process ignores SIGPIPE and may block SIGINT for its own handling.
  pruefe(posix_spawnattr_setflags(&attribute.a, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
  pruefe(posix_spawnattr_setpgroup(&attribute.a, 0));
  sigset_t standard;
  sigemptyset(&standard);
  sigaddset(&standard, SIGPIPE);
  sigaddset(&standard, SIGINT);
  sigaddset(&standard, SIGTERM);
  sigaddset(&standard, SIGQUIT);
  pruefe(posix_spawnattr_setsigdefault(&attribute.a, &standard));
  sigset_t leer;
  sigemptyset(&leer);
  pruefe(posix_spawnattr_setsigmask(&attribute.a, &leer));

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(aufruf.programm.c_str()));
  for (const auto& a : aufruf.argumente) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : aufruf.umgebung) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  auto [weckLesen, weckSchreiben] = rohr();
  k->weckLesen_ = std::move(weckLesen);
  k->weckSchreiben_ = std::move(weckSchreiben);

  pid_t pid = -1;
  brauchtErnter();
  if (int e = posix_spawn(&pid, aufruf.programm.c_str(), &aktionen.a, &attribute.a, argv.data(), envp.data())) {
    brauchtKeinenErnter();
    systemFehler(e);
  }
  k->pid_ = pid;
  k->zustand_ = std::make_shared<Zustand>();
  k->zustand_->pid = pid;
  k->zustand_->start = nachkommen::startzeit(pid);
  {
    std::lock_guard l(registerSchloss);
    lebende().insert(k->zustand_);
  }
  std::thread(ernte, k->zustand_).detach();
  return k;
}

Kind::~Kind() {
  if (zustand_) beende();
}

void Kind::schreibe(std::string_view bytes) {
  if (!rein_) systemFehler(EBADF);
  while (!bytes.empty()) {
    pollfd f[2] = {{rein_.fd(), POLLOUT, 0}, {weckLesen_.fd(), POLLIN, 0}};
    if (poll(f, 2, -1) < 0) {
      if (errno == EINTR) continue;
      systemFehler(errno);
    }
    // Ended while the child was not reading: as if it had gone.
    if (f[1].revents) systemFehler(EPIPE);
    ssize_t n = ::write(rein_.fd(), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      systemFehler(errno);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void Kind::schliesseEingabe() { rein_.schliesse(); }

std::optional<std::string> Kind::lies() {
  if (!raus_) return std::nullopt;
  for (;;) {
    pollfd f[2] = {{raus_.fd(), POLLIN, 0}, {weckLesen_.fd(), POLLIN, 0}};
    if (poll(f, 2, -1) < 0) {
      if (errno == EINTR) continue;
      systemFehler(errno);
    }
    if (f[1].revents) return std::nullopt;
    char puffer[65536];
    ssize_t n = ::read(raus_.fd(), puffer, sizeof puffer);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      systemFehler(errno);
    }
    if (n == 0) return std::nullopt;
    return std::string(puffer, static_cast<size_t>(n));
  }
}

void Kind::beende(std::chrono::milliseconds frist) {
  if (!zustand_) return;
  auto z = zustand_;
  std::vector<nachkommen::Prozess> baum;
  {
    std::lock_guard l(z->m);
    if (z->endet) return;
    z->endet = true;
    baum = z->beendeBaum();
  }
  // The byte stays in the pipe: every later read or write sees it too.
  char b = 1;
  [[maybe_unused]] auto n = ::write(weckSchreiben_.fd(), &b, 1);
  brauchtErnter();
  std::thread([z, frist, baum = std::move(baum)]() mutable {
    const auto bis = std::chrono::steady_clock::now() + frist;
    {
      std::unique_lock l(z->m);
      if (!z->cv.wait_until(l, bis, [&] { return z->geerntet; })) z->sende(SIGKILL);
    }
    raeumeAuf(std::move(baum), bis);
    brauchtKeinenErnter();
  }).detach();
}

int Kind::warte() {
  std::unique_lock l(zustand_->m);
  zustand_->cv.wait(l, [&] { return zustand_->geerntet; });
  return zustand_->status;
}

bool Kind::vorbei() const {
  std::lock_guard l(zustand_->m);
  return zustand_->geerntet;
}

void Kind::beendeAlle(std::chrono::milliseconds frist) {
  std::set<std::shared_ptr<Zustand>> alle;
  {
    std::lock_guard l(registerSchloss);
    alle = lebende();
  }
  std::vector<nachkommen::Prozess> baum;
  for (auto& z : alle) {
    std::lock_guard l(z->m);
    z->endet = true;
    for (const auto& n : z->beendeBaum()) baum.push_back(n);
  }
  auto bis = std::chrono::steady_clock::now() + frist;
  for (auto& z : alle) {
    std::unique_lock l(z->m);
    if (!z->cv.wait_until(l, bis, [&] { return z->geerntet; })) z->sende(SIGKILL);
  }
  for (auto& z : alle) {
    std::unique_lock l(z->m);
    z->cv.wait_for(l, std::chrono::seconds(1), [&] { return z->geerntet; });
  }
  raeumeAuf(std::move(baum), bis);
}

}  // namespace pelkon
