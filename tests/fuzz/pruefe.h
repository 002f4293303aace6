#pragma once
// What a fuzz target does when a property fails: say which one and stop, so libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>

#define PRUEFE(bedingung)                                                        \
  do {                                                                           \
    if (!(bedingung)) {                                                          \
      std::fprintf(stderr, "%s:%d: verletzt: %s\n", __FILE__, __LINE__, #bedingung); \
      std::abort();                                                              \
    }                                                                            \
  } while (0)
