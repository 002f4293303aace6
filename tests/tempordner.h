#pragma once
// A private temporary directory for one test, removed with everything in it.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace pelkon {

class Tempordner {
 public:
  Tempordner() {
    std::string muster = (std::filesystem::temp_directory_path() / "pelkon-test-XXXXXX").string();
    if (!mkdtemp(muster.data())) throw std::runtime_error("kein temporäres Verzeichnis");
    pfad_ = muster;
  }
  ~Tempordner() {
    std::error_code egal;
    std::filesystem::remove_all(pfad_, egal);
  }
  Tempordner(const Tempordner&) = delete;
  Tempordner& operator=(const Tempordner&) = delete;

  const std::string& pfad() const { return pfad_; }

 private:
  std::string pfad_;
};

}  // namespace pelkon
