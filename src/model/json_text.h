#pragma once
// JSON as the text that goes to a peer.

#include <string>

#include <nlohmann/json.hpp>

namespace pelkon {

// Bytes that are not UTF-8 become U+FFFD instead of failing the request with the JSON writer's English text.
inline std::string alsText(const nlohmann::json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace pelkon
