// The Qt windows on Qt's offscreen platform: one application object for every test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "fenster_test.h"

namespace pelkon {
QtFenstersystem* qt = nullptr;
}

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  auto fs = pelkon::neueQtFenster(argc, argv);
  pelkon::qt = fs.get();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
