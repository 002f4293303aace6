/*
 * Names the process's recording file, deletes it, and maps a level in dB to a meter position.
 */
#include "voice/ton.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/prozess/prozess.h"

namespace pelkon::stimme {

const std::string& ton() {
  static const std::string pfad = tempVerzeichnis() + "/pelkon-" + std::to_string(::getpid()) + ".wav";
  return pfad;
}

void loesche(const std::string& pfad) {
  // remove() reports a missing file by returning false instead of throwing.
  if (!std::filesystem::remove(pfad))
    throw std::filesystem::filesystem_error("loesche", pfad, std::make_error_code(std::errc::no_such_file_or_directory));
}

double pegel(double dezibel) {
  // -30 dB gives 20 / 40 = 0.5.
  double p = (dezibel + 50.0) / 40.0;
  // NaN (no measurement) reads as silence.
  if (!(p > 0.0)) return 0.0;
  return std::min(1.0, p);
}

}  // namespace pelkon::stimme
