#include "platform/mikrofon.h"

#include <fcntl.h>
#include <unistd.h>

namespace pelkon {

Datei neueTondatei(const std::string& pfad) {
  // unlink removes a link itself, not what it points to; O_EXCL with O_NOFOLLOW then refuses
  // anything that was put there in between.
  ::unlink(pfad.c_str());
  return Datei(::open(pfad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

}  // namespace pelkon
