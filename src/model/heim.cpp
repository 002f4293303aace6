#include "model/heim.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/prozess/prozess.h"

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
    // A relative HOME names no place: every path built from it would depend on the working directory.
    const char* h = std::getenv("HOME");
    std::string p = h && *h == '/' ? h : ausPasswortDatei();
    while (!p.empty() && p.back() == '/') p.pop_back();
    return p;
  }();
  return pfad;
}

const std::string& einstellungen() {
  static const std::string pfad = heim() + "/.local/share/kelvaron/pelkon.json";
  return pfad;
}

namespace {

// More than any settings file holds; a larger one is not a settings file.
constexpr std::size_t hoechstens = 64 * 1024;

// The file's bytes when it is a regular file of at most `hoechstens` bytes. Opened without blocking and
// looked at before it is read, so a FIFO, a terminal or a device at the path neither hangs nor floods.
std::optional<std::string> leseKleineDatei(const std::string& pfad) {
  struct stat s {};
  // Some devices act on being opened; those are not even opened. The check after opening is the one that binds.
  if (::stat(pfad.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return std::nullopt;
  Datei datei(::open(pfad.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!datei) return std::nullopt;
  const int fd = datei.fd();
  if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode) || static_cast<std::size_t>(s.st_size) > hoechstens)
    return std::nullopt;
  std::string inhalt;
  char puffer[4096];
  // The size may change under us; what counts is what is read.
  for (;;) {
    ssize_t n = ::read(fd, puffer, sizeof puffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return inhalt;
    inhalt.append(puffer, static_cast<std::size_t>(n));
    if (inhalt.size() > hoechstens) return std::nullopt;
  }
}

}  // namespace

bool mitClaude(const std::string& pfad) {
  const auto inhalt = leseKleineDatei(pfad);
  if (!inhalt) return false;
  // The JSON reader takes a NUL for the end of its input and skips a byte-order mark: the file must be
  // exactly the document, so neither may stand in it.
  if (inhalt->find('\0') != std::string::npos || inhalt->starts_with("\xEF\xBB\xBF")) return false;
  const auto json = nlohmann::json::parse(*inhalt, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return false;
  const auto modell = json.find("modell");
  return modell != json.end() && modell->is_string() && modell->get_ref<const std::string&>() == "claude";
}

bool mitClaude() { return mitClaude(einstellungen()); }

}  // namespace pelkon
