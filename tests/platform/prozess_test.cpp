// Child processes: exact start, pipes that reach their end, termination and reaping.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/prozess/prozess.h"

namespace pelkon {
namespace {

using namespace std::chrono_literals;

// Collects output until lies() returns nullopt, which marks the end of the stream. It blocks for
// as long as any process still holds the output open.
std::string alles(Kind& k) {
  std::string s;
  while (auto stueck = k.lies()) s += *stueck;
  return s;
}

TEST(Kind, StartetMitGenauDiesenArgumentenUmgebungUndVerzeichnis) {
  Aufruf a;
  a.programm = "/usr/bin/python3";
  // sys.argv[1:] leaves out "-c", so the script prints just the three arguments after it. Two of
  // them are empty and must not be lost.
  a.argumente = {"-c", "import json,os,sys; print(json.dumps([sys.argv[1:], dict(os.environ), os.getcwd()]))", "",
                 "zwei Wörter", ""};
  a.umgebung = {"EINS=1", "LEER="};
  a.verzeichnis = "/usr";
  a.mitEingabe = false;
  auto k = Kind::starte(a);
  auto j = nlohmann::json::parse(alles(*k));
  EXPECT_EQ(j[0], nlohmann::json::array({"", "zwei Wörter", ""}));
  j[1].erase("LC_CTYPE");  // python may add it on its own
  EXPECT_EQ(j[1], nlohmann::json({{"EINS", "1"}, {"LEER", ""}}));
  EXPECT_EQ(j[2], "/usr");
  EXPECT_EQ(k->warte(), 0);
}

// The first PATH entry is replaced in place and the later duplicate is removed. PATHX stays,
// because the whole name up to "=" has to match. A name not yet present is appended, even with an
// empty value.
TEST(Kind, SetzeErsetztEinenVorhandenenEintrag) {
  std::vector<std::string> u = {"PATH=/a", "PATHX=b", "PATH=/doppelt"};
  setze(u, "PATH", "/neu");
  setze(u, "NEU", "");
  EXPECT_EQ(u, (std::vector<std::string>{"PATH=/neu", "PATHX=b", "NEU="}));
}

TEST(Kind, TemporaeresVerzeichnisIstDasPrivateWennEsDaIst) {
  const std::string privat = ::testing::TempDir() + "pelkon-laufzeit";
  std::filesystem::create_directories(privat);
  struct Fall {
    const char* laufzeit;
    const char* tmp;
    std::string erwartet;
  };
  // XDG_RUNTIME_DIR wins if it names an existing directory. When it is empty, missing on disk or
  // unset, TMPDIR is used, and without that /tmp.
  const Fall faelle[] = {
      {privat.c_str(), "/usr", privat},
      {"", "/usr", "/usr"},
      {"/gibt/es/nicht", "/usr", "/usr"},
      {nullptr, nullptr, "/tmp"},
  };
  for (const auto& f : faelle) {
    f.laufzeit ? setenv("XDG_RUNTIME_DIR", f.laufzeit, 1) : unsetenv("XDG_RUNTIME_DIR");
    f.tmp ? setenv("TMPDIR", f.tmp, 1) : unsetenv("TMPDIR");
    EXPECT_EQ(tempVerzeichnis(), f.erwartet);
  }
}

TEST(Kind, StartfehlerKommtMitDerBeschreibungDesSystems) {
  Aufruf a;
  a.programm = "/nicht/da";
  try {
    Kind::starte(a);
    FAIL() << "started";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ENOENT);
  }
}

// The second child starts while the input pipe of the first is open. If it inherited the writing
// end, cat would see no end of input and alles() would block until the sleep is over.
TEST(Kind, EinZweitesKindErbtDieRohreDesErstenNicht) {
  Aufruf katze;
  katze.programm = "/bin/cat";
  auto erstes = Kind::starte(katze);
  Aufruf schlaf;
  schlaf.programm = "/bin/sleep";
  schlaf.argumente = {"30"};
  auto zweites = Kind::starte(schlaf);
  erstes->schreibe("hallo");
  erstes->schliesseEingabe();
  // cat only ends when no one else holds its input open.
  EXPECT_EQ(alles(*erstes), "hallo");
  EXPECT_EQ(erstes->warte(), 0);
  zweites->beende();
}

// A descriptor the program left open without close-on-exec (a library's socket, a file) stays Pelkon's.
TEST(Kind, ErbtNurSeineDreiStandardkanaele) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Aufruf a;
  a.programm = "/usr/bin/python3";
  a.argumente = {"-c", "import os; print(sorted(int(f) for f in os.listdir('/proc/self/fd')))"};
  a.mitEingabe = false;
  auto k = Kind::starte(a);
  // The listing's own descriptor is the fourth; nothing else is open.
  EXPECT_EQ(alles(*k), "[0, 1, 2, 3]\n");
  EXPECT_EQ(k->warte(), 0);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(Kind, SchreibenAnEinBeendetesKindWirftEpipe) {
  Aufruf a;
  a.programm = "/bin/true";
  auto k = Kind::starte(a);
  // Waiting first makes sure that the reading end is gone before the write. The failure must then
  // arrive as an exception; a SIGPIPE with its default action would kill the test process.
  k->warte();
  try {
    k->schreibe(std::string(100000, 'x'));
    FAIL() << "written";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), EPIPE);
  }
}

TEST(Kind, BeendenWecktEinenBlockiertenLeserUndErntetAuchEinStursKind) {
  Aufruf a;
  a.programm = "/bin/sh";
  // The trap is set before "bereit" is printed, so once that line has been read, the shell is
  // known to ignore SIGTERM.
  a.argumente = {"-c", "trap '' TERM; echo bereit; while :; do sleep 1; done"};
  auto k = Kind::starte(a);
  EXPECT_EQ(k->lies(), "bereit\n");
  // Starts with a value so that nullopt at the end can only have come from lies().
  std::optional<std::string> gelesen = "unberuehrt";
  std::thread leser([&] { gelesen = k->lies(); });
  std::this_thread::sleep_for(100ms);
  auto start = std::chrono::steady_clock::now();
  k->beende(300ms);
  leser.join();
  EXPECT_EQ(gelesen, std::nullopt);
  // Less than the 300 ms of grace: neither beende() nor the blocked reader may wait for the child
  // to die. SIGKILL follows later, and warte() collects the status.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms);
  int status = k->warte();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // A zombie keeps its /proc entry, so a missing entry shows that the child was reaped and not
  // merely killed.
  EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(k->pid())));
}

// A descendant that left the child's group and session is out of reach of the group's signal; it must
// still end with the child and be reaped, not left running or as a zombie.
TEST(Kind, AuchWasDieGruppeVerlassenHatEndetMitDemKind) {
  struct Fall {
    const char* name;
    const char* skript;  // prints the pid of the descendant to watch
    bool beenden;        // ended by beende(), or the child ends on its own
  };
  // In the deeper cases the watched sleep is a grandchild inside the new session. In "beendetStur"
  // it ignores SIGTERM too, since an ignored signal stays ignored across exec.
  const Fall faelle[] = {
      {"beendet", "setsid sleep 300 & echo $!; exec sleep 300", true},
      {"beendetTief", "setsid sh -c 'sleep 300 & echo $!; wait' & wait", true},
      {"beendetStur", "trap '' TERM; setsid sh -c 'trap \"\" TERM; sleep 300 & echo $!; wait' & wait", true},
      {"vonSelbstZuEnde", "setsid sleep 300 & echo $!; sleep 0.2", false},
  };
  for (const auto& f : faelle) {
    Aufruf a;
    a.programm = "/bin/sh";
    a.argumente = {"-c", f.skript};
    a.mitEingabe = false;
    auto k = Kind::starte(a);
    std::string zeile;
    // The pid may arrive in pieces, so reading goes on to the newline, or stops at the end of the
    // output.
    while (zeile.find('\n') == std::string::npos)
      if (auto stueck = k->lies()) zeile += *stueck; else break;
    ASSERT_FALSE(zeile.empty()) << f.name;
    const int pid = std::stoi(zeile);
    // The shell can print the pid before setsid has run; the pause lets the descendant leave the
    // group first.
    std::this_thread::sleep_for(50ms);
    if (f.beenden) k->beende(300ms);
    k->warte();
    const auto bis = std::chrono::steady_clock::now() + 3s;
    // The descendant may be reaped slightly after the child itself, so its disappearance is polled
    // for up to three seconds.
    while (std::filesystem::exists("/proc/" + std::to_string(pid)) && std::chrono::steady_clock::now() < bis)
      std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid))) << f.name << ": lives on or is not reaped";
  }
}

TEST(Kind, BeendeAlleErntetJedesKind) {
  std::vector<std::shared_ptr<Kind>> kinder;
  // The first script ends on SIGTERM, the second only on the SIGKILL after the grace period. Both
  // must be over when beendeAlle() returns, without a call to warte().
  for (const char* skript : {"sleep 30", "trap '' TERM; while :; do sleep 1; done"}) {
    Aufruf a;
    a.programm = "/bin/sh";
    a.argumente = {"-c", skript};
    kinder.push_back(Kind::starte(a));
  }
  Kind::beendeAlle(200ms);
  for (auto& k : kinder) EXPECT_TRUE(k->vorbei()) << k->pid();
}

}  // namespace
}  // namespace pelkon
