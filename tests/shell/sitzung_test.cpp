// The session set-up shared by the bar and the command line: however the program ends, it says its word, the
// runs stop and no child outlives it; and what the session set up goes with it.
#include "shell/sitzung.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "platform/abbruch.h"
#include "platform/prozess/prozess.h"
#include "platform/sim/kuerzel.h"

namespace pelkon {
namespace {

std::set<std::string> faeden() {
  std::set<std::string> r;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) r.insert(e.path().filename());
  return r;
}

bool blockiert(int signal) {
  sigset_t jetzt;
  pthread_sigmask(SIG_SETMASK, nullptr, &jetzt);
  return sigismember(&jetzt, signal) == 1;
}

// A death test's child runs the test again from its start; it finds the parent's file name in the environment.
std::string kindDatei() {
  if (const char* d = std::getenv("PELKON_TEST_KINDDATEI")) return d;
  const std::string d = std::filesystem::temp_directory_path() / ("pelkon-sitzung-kind-" + std::to_string(getpid()));
  setenv("PELKON_TEST_KINDDATEI", d.c_str(), 1);
  return d;
}

bool weg(int pid) {
  for (int i = 0; i < 100; ++i) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(SitzungDeathTest, JedesEndsignalSagtSeinWortUndEndetMitSeinemCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    EXPECT_EXIT(
        {
          Sitzung::Enden enden;
          enden.beiSignal = [] { std::fputs("Gestoppt.\n", stderr); };
          enden.signalCode = 3;
          Sitzung s(std::move(enden));
          // To the process, as the terminal and the session send it: any thread may be the one it reaches.
          kill(getpid(), signal);
          for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        },
        ::testing::ExitedWithCode(3), "Gestoppt\\.")
        << signal;
  }
}

TEST(SitzungDeathTest, KeinKindUeberlebtEinSignalOderDenVerlorenenDesktop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string pidDatei = kindDatei();
  const auto mitKind = [&](auto ende) {
    Sitzung::Enden enden;
    enden.beiDesktopWeg = [] { std::fputs("Desktop weg\n", stderr); };
    Sitzung s(std::move(enden));
    Aufruf schlaf;
    schlaf.programm = "/bin/sleep";
    schlaf.argumente = {"30"};
    schlaf.mitEingabe = false;
    const auto kind = Kind::starte(schlaf);
    std::ofstream(pidDatei) << kind->pid();
    ende();
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  };
  const auto kindWeg = [&] {
    int pid = 0;
    std::ifstream(pidDatei) >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(weg(pid)) << pid;
  };
  // The child holds the death test's pipe as well: a child left behind would keep the test waiting for its 30 s.
  auto anfang = std::chrono::steady_clock::now();
  EXPECT_EXIT(mitKind([] { kill(getpid(), SIGHUP); }), ::testing::ExitedWithCode(0), "");
  EXPECT_LT(std::chrono::steady_clock::now() - anfang, std::chrono::seconds(20));
  kindWeg();
  anfang = std::chrono::steady_clock::now();
  EXPECT_EXIT(mitKind([] { abbruch::desktopWeg(); }), ::testing::ExitedWithCode(1), "Desktop weg");
  EXPECT_LT(std::chrono::steady_clock::now() - anfang, std::chrono::seconds(20));
  kindWeg();
  std::filesystem::remove(pidDatei);
}

TEST(Sitzung, NimmtBeimEndeZurueckWasSieEingerichtetHat) {
  // A sanitizer starts a thread of its own with the process's first one; that one is there before.
  std::thread([] {}).join();
  const auto vorher = faeden();
  const auto vorherEnde = std::get_terminate();
  ASSERT_FALSE(blockiert(SIGINT));
  {
    Sitzung::Enden enden;
    enden.beiDesktopWeg = [] { std::_Exit(7); };
    Sitzung s(std::move(enden));
    EXPECT_EQ(faeden().size(), vorher.size() + 1);
    EXPECT_TRUE(blockiert(SIGINT) && blockiert(SIGTERM) && blockiert(SIGHUP) && blockiert(SIGQUIT));
    EXPECT_NE(std::get_terminate(), vorherEnde);
  }
  // Its thread is gone, not left waiting; signals and errors are handled as before it.
  for (const auto& faden : faeden()) EXPECT_TRUE(vorher.contains(faden)) << faden;
  EXPECT_FALSE(blockiert(SIGINT) || blockiert(SIGTERM) || blockiert(SIGHUP) || blockiert(SIGQUIT));
  EXPECT_EQ(std::get_terminate(), vorherEnde);
  // A loss of the desktop after the session is no longer its ending (which would end this test).
  abbruch::desktopWegHier();
}

TEST(Sitzung, EscAusAnderenProgrammenKommtNurSolangeDieWacheLebt) {
  SimKuerzel k;
  int escs = 0;
  {
    const Escwache wache(k, [&] { ++escs; });
    EXPECT_TRUE(k.wacheLaeuft());
    k.esc();
    EXPECT_EQ(escs, 1);
  }
  EXPECT_FALSE(k.wacheLaeuft());
  k.esc();
  EXPECT_EQ(escs, 1);
}

}  // namespace
}  // namespace pelkon
