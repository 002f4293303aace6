#pragma once
// The recording file and the fixed settings of a recording.

#include <chrono>
#include <string>

#include "platform/mikrofon.h"

namespace pelkon::stimme {

// The user's temporary directory + "/pelkon-" + this process's id + ".wav"; one name for every
// recording of the process.
const std::string& ton();
// Removes the file at `pfad`; throws std::filesystem::filesystem_error when that fails (also when
// there is no file).
void loesche(const std::string& pfad);

// 16 kHz mono 16-bit linear PCM.
inline constexpr Aufnahmeformat format{};
// The recorder stops by itself after this many seconds.
inline constexpr double laengste = 60.0;
// A recording stopped earlier than this is discarded.
inline constexpr double kuerzeste = 0.4;
// Level meter and end-of-recording watch.
inline constexpr std::chrono::milliseconds takt{80};

// The level shown for an average power in dBFS: -50 dB and below give 0, -10 dB and above give 1.
double pegel(double dezibel);

}  // namespace pelkon::stimme
