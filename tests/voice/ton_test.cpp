// The recording file and the level mapping.
#include "voice/ton.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "tempordner.h"

namespace pelkon::stimme {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps programs running at the same time from sharing a recording.
TEST(Ton, DateinameTraegtDieProzessnummer) {
  EXPECT_EQ(fs::path(ton()).filename(), "pelkon-" + std::to_string(::getpid()) + ".wav");
  EXPECT_EQ(fs::path(ton()).parent_path(), fs::path(tempVerzeichnis()));
}

TEST(Ton, LoescheEntferntDieDateiUndMeldetDasFehlen) {
  Tempordner t;
  std::string pfad = t.pfad() + "/pelkon-7.wav";
  std::ofstream(pfad) << "RIFF";
  loesche(pfad);
  EXPECT_FALSE(fs::exists(pfad));
  // The file is already gone, so a second deletion must throw rather than pass silently.
  EXPECT_THROW(loesche(pfad), fs::filesystem_error);
}

TEST(Ton, NeueTondateiFolgtKeinemLinkUndIstPrivat) {
  Tempordner t;
  std::string opfer = t.pfad() + "/opfer";
  std::ofstream(opfer) << "bleibt";
  std::string pfad = t.pfad() + "/pelkon-7.wav";
  // A link already occupies the name; opening through it would write into opfer.
  fs::create_symlink(opfer, pfad);
  Datei d = neueTondatei(pfad);
  ASSERT_TRUE(d);
  // Written through the returned descriptor, so the check on opfer below shows where the bytes
  // really went.
  ASSERT_EQ(::write(d.fd(), "neu", 3), 3);
  EXPECT_FALSE(fs::is_symlink(pfad));
  std::ifstream f(opfer);
  std::string inhalt;
  f >> inhalt;
  EXPECT_EQ(inhalt, "bleibt");
  struct stat s {};
  ASSERT_EQ(::stat(pfad.c_str(), &s), 0);
  // The mask keeps the permission bits: read and write for the owner, nothing for others.
  EXPECT_EQ(s.st_mode & 0777, 0600u);
  // A stale file of an earlier process with the same id is replaced too.
  EXPECT_TRUE(neueTondatei(pfad));
  // The three bytes written before are gone with the replaced file.
  EXPECT_EQ(fs::file_size(pfad), 0u);
  // Where no file can be created there is none.
  EXPECT_FALSE(neueTondatei(t.pfad() + "/fehlt/pelkon-7.wav"));
}

// The level rises linearly from -50 to -10 dB, (dB + 50) / 40, and is held within 0 and 1: -49
// gives 1 / 40 = 0.025. NaN needs its own care, since comparisons with it are false and plain
// clamping may let it through.
TEST(Ton, PegelAusDerMittlerenLeistung) {
  struct Fall {
    double dezibel, pegel;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (Fall f : {Fall{-160, 0}, Fall{-50, 0}, Fall{-49, 0.025}, Fall{-30, 0.5}, Fall{-10, 1}, Fall{0, 1}, Fall{6, 1},
                 Fall{-std::numeric_limits<double>::infinity(), 0}, Fall{nan, 0}}) {
    SCOPED_TRACE(f.dezibel);
    EXPECT_DOUBLE_EQ(pegel(f.dezibel), f.pegel);
  }
}

}  // namespace
}  // namespace pelkon::stimme
