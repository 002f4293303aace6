#include "model/heim.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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
  const std::pair<const char*, bool> faelle[] = {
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
