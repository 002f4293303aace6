/*
 * Checks how the command line is read: zerlege fills an Optionen and returns nothing on success,
 * or the German sentence that tells the user what is wrong. The cases cover accepted calls,
 * refusals with their exact wording, and which calls let the assistant start. The arguments reach
 * zerlege without the program name, which argumente strips from argv beforehand.
 */
#include "kommando/optionen.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelkon::kommando {
namespace {

// Takes the vector by value so that a test can write the arguments as a braced list.
std::optional<std::string> zerlegt(std::vector<const char*> argumente, Optionen& o) { return zerlege(argumente, o); }

TEST(Optionen, GueltigeAufrufe) {
  // One object serves all calls, so each parse has to start again from the defaults: the preview
  // set by the second call is off after the third.
  Optionen o;
  EXPECT_EQ(zerlegt({}, o), std::nullopt);
  EXPECT_FALSE(o.zeigen || o.beenden || o.vorschau || o.hilfe || o.version || o.ziel || o.programm);

  EXPECT_EQ(zerlegt({"--vorschau", "--ziel", "was steht hier?", "--programm", "Mousepad"}, o), std::nullopt);
  EXPECT_TRUE(o.vorschau);
  EXPECT_EQ(o.ziel, "was steht hier?");
  EXPECT_EQ(o.programm, "Mousepad");

  // After an equals sign a goal may begin with dashes and a program may be empty, while "--ziel
  // --vorschau" as two arguments counts as a missing value.
  EXPECT_EQ(zerlegt({"--ziel=--seltsam", "--programm="}, o), std::nullopt);
  EXPECT_EQ(o.ziel, "--seltsam");
  EXPECT_EQ(o.programm, "");
  EXPECT_FALSE(o.vorschau);

  // The goal is trimmed; the preview takes an empty one.
  EXPECT_EQ(zerlegt({"--ziel", " \t öffne notizen\n"}, o), std::nullopt);
  EXPECT_EQ(o.ziel, "öffne notizen");
  EXPECT_EQ(zerlegt({"--vorschau", "--ziel", " \n"}, o), std::nullopt);
  EXPECT_EQ(o.ziel, "");
  // A lone dash is a value, not an option.
  EXPECT_EQ(zerlegt({"--ziel", "-"}, o), std::nullopt);
  EXPECT_EQ(zerlegt({"--zeigen"}, o), std::nullopt);
  EXPECT_TRUE(o.zeigen);
  EXPECT_EQ(zerlegt({"--beenden"}, o), std::nullopt);
  EXPECT_TRUE(o.beenden);
  EXPECT_EQ(zerlegt({"--help"}, o), std::nullopt);
  EXPECT_TRUE(o.hilfe);
  EXPECT_EQ(zerlegt({"--version"}, o), std::nullopt);
  EXPECT_TRUE(o.version);
}

TEST(Optionen, NutzungsfehlerNennenDenGrund) {
  // The ideographic space U+3000 is trimmed like a blank, so a goal made of it alone counts as
  // empty, and that is reported even with a program given.
  const std::pair<std::vector<const char*>, const char*> faelle[] = {
      {{"--gibtsnicht"}, "Unbekannte Option „--gibtsnicht“."},
      {{"-z"}, "Unbekannte Option „-z“."},
      {{"ziel"}, "Unerwartetes Argument „ziel“."},
      {{"--vorschau", "--vorschau"}, "Option „--vorschau“ doppelt angegeben."},
      {{"--ziel", "a", "--ziel", "b"}, "Option „--ziel“ doppelt angegeben."},
      {{"--ziel=a", "--ziel=b"}, "Option „--ziel“ doppelt angegeben."},
      {{"--vorschau", "--ziel"}, "Option „--ziel“ braucht einen Wert."},
      {{"--ziel", "--vorschau"}, "Option „--ziel“ braucht einen Wert."},
      {{"--programm"}, "Option „--programm“ braucht einen Wert."},
      {{"--zeigen", "--vorschau"}, "Diese Optionen passen nicht zusammen."},
      {{"--beenden", "--zeigen"}, "Diese Optionen passen nicht zusammen."},
      {{"--beenden", "--ziel", "x"}, "Diese Optionen passen nicht zusammen."},
      {{"--help", "--version"}, "Diese Optionen passen nicht zusammen."},
      {{"--zeigen", "--ziel", "x"}, "Diese Optionen passen nicht zusammen."},
      {{"--help", "--ziel", "x"}, "Diese Optionen passen nicht zusammen."},
      {{"--programm", "Mousepad"}, "--programm braucht --ziel oder --vorschau."},
      {{"--Help"}, "Unbekannte Option „--Help“."},
      {{"--vorschau=ja"}, "Unbekannte Option „--vorschau=ja“."},
      {{"--ziel", ""}, "Das Ziel ist leer."},
      {{"--ziel=  \n\t"}, "Das Ziel ist leer."},
      {{"--ziel", "\u3000", "--programm", "Mousepad"}, "Das Ziel ist leer."},
  };
  for (const auto& [argumente, grund] : faelle) {
    Optionen o;
    EXPECT_EQ(zerlegt(argumente, o), std::optional<std::string>(grund)) << argumente.front();
  }
}

// The program entry parses once and starts the assistant only for a call without a command of its own.
TEST(Optionen, NurOhneBefehlStartetDerAssistent) {
  const std::pair<std::vector<const char*>, bool> faelle[] = {
      {{}, true},
      {{"--zeigen"}, true},
      {{"--ziel", "x"}, false},
      {{"--ziel", "x", "--programm", "Mousepad"}, false},
      {{"--vorschau"}, false},
      {{"--beenden"}, false},
      {{"--help"}, false},
      {{"--version"}, false},
      {{"--einrichten"}, false},
  };
  for (const auto& [argumente, assistent] : faelle) {
    Optionen o;
    // The first row has no arguments, and front() on an empty vector is undefined, hence the
    // condition. A failed parse ends the test, as assistent() would then judge options that were
    // not fully read.
    ASSERT_EQ(zerlegt(argumente, o), std::nullopt) << (argumente.empty() ? "" : argumente.front());
    EXPECT_EQ(o.assistent(), assistent) << (argumente.empty() ? "" : argumente.front());
  }
}

TEST(Optionen, ArgumenteSindDieNachDemProgrammnamen) {
  const char* argv[] = {"pelkon", "--ziel", "x", nullptr};
  // The count decides, not the closing null pointer: 3 gives two arguments, and both 1 and 0 give
  // none, so taking off the program name must not go below zero.
  const auto a = argumente(3, argv);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_STREQ(a[0], "--ziel");
  EXPECT_STREQ(a[1], "x");
  EXPECT_TRUE(argumente(1, argv).empty());
  EXPECT_TRUE(argumente(0, argv).empty());
}

TEST(Optionen, NutzungstextNenntJedeOption) {
  for (const char* option : {"--zeigen", "--beenden", "--vorschau", "--ziel", "--programm", "--help", "--version"})
    EXPECT_NE(nutzung.find(option), std::string::npos) << option;
  EXPECT_TRUE(nutzung.ends_with("\n"));
}

}  // namespace
}  // namespace pelkon::kommando
