/*
 * Real sleeping for `EchteUhr`; zero or negative durations return at once.
 */
#include "platform/uhr.h"

#include <thread>

namespace pelkon {

void EchteUhr::schlafe(std::chrono::milliseconds dauer) {
  if (dauer.count() > 0) std::this_thread::sleep_for(dauer);
}

}  // namespace pelkon
