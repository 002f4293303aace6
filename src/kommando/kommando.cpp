#include "kommando/kommando.h"

#include <cstdio>
#include <string_view>

#ifndef PELKON_VERSION
#define PELKON_VERSION "0"
#endif

namespace pelkon::kommando {

namespace {

constexpr std::string_view nutzung =
    "Aufruf: pelkon [--zeigen]\n"
    "       pelkon --vorschau [--ziel TEXT]\n"
    "       pelkon --help | --version\n";

}  // namespace

int starte(int argc, char** argv) {
  if (argc == 1) {
    std::fputs(nutzung.data(), stdout);
    return 0;
  }
  std::string_view a = argv[1];
  if (argc == 2 && a == "--help") {
    std::fputs(nutzung.data(), stdout);
    return 0;
  }
  if (argc == 2 && a == "--version") {
    std::puts("pelkon " PELKON_VERSION);
    return 0;
  }
  std::fputs(nutzung.data(), stderr);
  return 2;
}

}  // namespace pelkon::kommando
