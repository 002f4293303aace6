#include "model/heim.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

namespace pelkon {

namespace {

std::string ausPasswortDatei() {
  long groesse = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> puffer(groesse > 0 ? static_cast<size_t>(groesse) : 16384);
  passwd eintrag{};
  passwd* gefunden = nullptr;
  while (getpwuid_r(getuid(), &eintrag, puffer.data(), puffer.size(), &gefunden) == ERANGE && puffer.size() < (1u << 20))
    puffer.resize(puffer.size() * 2);
  return gefunden && gefunden->pw_dir ? gefunden->pw_dir : "";
}

}  // namespace

const std::string& heim() {
  static const std::string pfad = [] {
    const char* h = std::getenv("HOME");
    std::string p = h && *h ? h : ausPasswortDatei();
    while (!p.empty() && p.back() == '/') p.pop_back();
    return p;
  }();
  return pfad;
}

const std::string& einstellungen() {
  static const std::string pfad = heim() + "/.local/share/kelvaron/pelkon.json";
  return pfad;
}

bool mitClaude(const std::string& pfad) {
  std::string inhalt;
  try {
    std::ifstream datei(pfad, std::ios::binary);
    if (!datei) return false;
    // A directory opens but fails on the first read, with an exception from the stream buffer.
    inhalt.assign(std::istreambuf_iterator<char>(datei), std::istreambuf_iterator<char>());
    if (datei.bad()) return false;
  } catch (const std::exception&) {
    return false;
  }
  const auto json = nlohmann::json::parse(inhalt, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return false;
  const auto modell = json.find("modell");
  return modell != json.end() && modell->is_string() && modell->get_ref<const std::string&>() == "claude";
}

bool mitClaude() { return mitClaude(einstellungen()); }

}  // namespace pelkon
