#pragma once
// Messaging programs and browsers: Return there may send something on the user's behalf.

#include "rules/heikel.h"
#include "screen/bild.h"

namespace pelkon {

inline constexpr std::string_view botenMuster =
    "nachricht|message|whatsapp|discord|slack|teams|telegram|signal|mail|outlook|messenger|chatgpt|safari|chrome|"
    "firefox|edge|brave|arc|opera|vivaldi|zen";

// Tests every name of the program, as the blocking rule does: the shown name alone may hide what it is.
inline bool istBote(const Bild& bild) {
  if (passt(botenMuster, bild.app)) return true;
  for (const auto& n : bild.namen)
    if (passt(botenMuster, n)) return true;
  return false;
}

}  // namespace pelkon
