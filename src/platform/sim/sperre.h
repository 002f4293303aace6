#pragma once
// The desktop-wide lock every part of the simulated desktop takes (internal to this folder).

#include <mutex>

namespace pelkon::sim_detail {

using Sperre = std::lock_guard<std::recursive_mutex>;

}  // namespace pelkon::sim_detail
