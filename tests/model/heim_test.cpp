#include "model/heim.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "tempordner.h"

namespace pelkon {
namespace {

namespace fs = std::filesystem;

class MitClaudeTest : public ::testing::Test {
 protected:
  std::string datei(const std::string& inhalt) {
    const std::string pfad = ordner + "/pelkon.json";
    std::ofstream(pfad, std::ios::binary) << inhalt;
    return pfad;
  }

  Tempordner temp;
  const std::string ordner = temp.pfad();
};

TEST_F(MitClaudeTest, NurDerStringClaudeWaehltClaude) {
  using namespace std::string_literals;
  const std::pair<std::string, bool> faelle[] = {
      {R"({"modell":"claude"})", true},
      {R"({"andere":1, "modell":"claude"})", true},
      {R"({"modell":"Claude"})", false},
      {R"({"modell":"claude "})", false},
      {R"({"modell":" claude"})", false},
      {R"({"modell":null})", false},
      {R"({"modell":1})", false},
      {R"({"modell":["claude"]})", false},
      {R"({"Modell":"claude"})", false},
      {R"(["claude"])", false},
      {R"("claude")", false},
      {"", false},
      {"{", false},
      {"{\"modell\":\"claude\"} x", false},
      {"{\"modell\":\"cl\xff\"}", false},
      // Exactly the document: nothing after it, not even a NUL and garbage, and no byte-order mark before it.
      {"{\"modell\":\"claude\"}\0x"s, false},
      {"{\"modell\":\"claude\"}\0"s, false},
      {"\xEF\xBB\xBF{\"modell\":\"claude\"}", false},
      {"{\"modell\":\"claude\"}\n", true},
  };
  for (const auto& [inhalt, erwartet] : faelle) EXPECT_EQ(mitClaude(datei(inhalt)), erwartet) << inhalt;
}

TEST_F(MitClaudeTest, UnlesbareOrteSindFalsch) {
  EXPECT_FALSE(mitClaude(ordner + "/fehlt.json"));
  EXPECT_FALSE(mitClaude(ordner));  // a directory
  EXPECT_FALSE(mitClaude(""));
  const std::string pfad = datei(R"({"modell":"claude"})");
  fs::permissions(pfad, fs::perms::none);
  if (geteuid() != 0) {
    EXPECT_FALSE(mitClaude(pfad));  // root reads it anyway
  }
}

// Only a regular file is read: whatever else stands at the path selects the local model, without waiting.
TEST_F(MitClaudeTest, NurEineGewoehnlicheDateiWirdGelesen) {
  const std::string gueltig = R"({"modell":"claude"})";
  const std::string fifo = ordner + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Standard input becomes a pipe that stays open and silent, as a terminal would.
  int rohr[2];
  ASSERT_EQ(pipe(rohr), 0);
  const int altesStdin = dup(0);
  dup2(rohr[0], 0);
  std::string fifoMitSchreiber = ordner + "/fifo2";
  ASSERT_EQ(mkfifo(fifoMitSchreiber.c_str(), 0600), 0);
  int leser = ::open(fifoMitSchreiber.c_str(), O_RDONLY | O_NONBLOCK);
  int schreiber = ::open(fifoMitSchreiber.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_EQ(::write(schreiber, gueltig.data(), gueltig.size()), static_cast<ssize_t>(gueltig.size()));

  const std::string gross = ordner + "/gross.json";
  std::ofstream(gross) << gueltig << std::string(1 << 20, ' ');
  const std::pair<std::string, std::string> faelle[] = {
      {"FIFO ohne Schreiber", fifo},
      {"FIFO mit Inhalt", fifoMitSchreiber},
      {"Verweis auf die Standardeingabe", "/proc/self/fd/0"},
      {"Gerät ohne Ende", "/dev/zero"},
      {"übergroße Datei", gross},
  };
  for (const auto& [name, ziel] : faelle) {
    const std::string pfad = ordner + "/pelkon.json";
    fs::remove(pfad);
    fs::create_symlink(ziel, pfad);
    auto antwort = std::async(std::launch::async, [pfad] { return mitClaude(pfad); });
    if (antwort.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
      ADD_FAILURE() << name << ": reading does not end";
      // Release the reader so the test can end: a writer for the FIFO, an end for the pipe.
      int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (w >= 0) ::close(w);
      for (int* fd : {&rohr[1], &schreiber}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
      }
      antwort.wait();
      continue;
    }
    EXPECT_FALSE(antwort.get()) << name;
  }
  dup2(altesStdin, 0);
  ::close(altesStdin);
  ::close(rohr[0]);
  if (rohr[1] >= 0) ::close(rohr[1]);
  if (schreiber >= 0) ::close(schreiber);
  ::close(leser);
  // The same content in a plain file does select Claude.
  EXPECT_TRUE(mitClaude(datei(gueltig)));
}

TEST(Heim, KommtAusHomeOhneSchraegstrichAmEnde) {
  // The test runner gives every run a private HOME; heim() reads it once.
  const char* h = std::getenv("HOME");
  ASSERT_NE(h, nullptr);
  std::string erwartet = h;
  while (!erwartet.empty() && erwartet.back() == '/') erwartet.pop_back();
  EXPECT_EQ(heim(), erwartet);
  EXPECT_EQ(einstellungen(), erwartet + "/.local/share/kelvaron/pelkon.json");
}

// heim() is read once per process, so each case runs in a fresh one.
TEST(HeimDeathTest, OhneHomeAusDerPasswortdateiUndOhneSchraegstrich) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("HOME");
        std::string erwartet = getpwuid(getuid())->pw_dir;
        while (!erwartet.empty() && erwartet.back() == '/') erwartet.pop_back();
        std::exit(heim() == erwartet ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // A relative HOME is no home: every path built from it would hang on the working directory.
  EXPECT_EXIT(
      {
        setenv("HOME", "heim/nutzer", 1);
        std::string erwartet = getpwuid(getuid())->pw_dir;
        while (!erwartet.empty() && erwartet.back() == '/') erwartet.pop_back();
        std::exit(heim() == erwartet ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        setenv("HOME", "/heim/nutzer//", 1);
        std::exit(heim() == "/heim/nutzer" && einstellungen() == "/heim/nutzer/.local/share/kelvaron/pelkon.json" ? 0
                                                                                                                 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pelkon
