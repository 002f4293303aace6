#pragma once
// The system prompt sent unchanged with every model request.

#include <string_view>

namespace pelkon {

extern const std::string_view regeln;

}  // namespace pelkon
