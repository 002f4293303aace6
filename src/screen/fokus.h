#pragma once
// What holds the keyboard in a program, as the rules on keys need it: a terminal anywhere takes no key,
// a password field no key that changes it.

#include <cstdint>
#include <vector>

#include "platform/zugang.h"

namespace pelkon {

// Whether the element is a terminal or lies inside one.
bool imTerminal(Zugang& z, const Element& el);
bool istPasswortfeld(Zugang& z, const Element& el);

struct Fokus {
  Element el;  // none when no element has the focus
  bool terminal = false;
  bool passwort = false;
};
// The focus of the program now. A terminal among `terminale` (those the snapshot met) that says it has the
// focus counts too: some toolkits mark more than one element focused, and the terminal must not hide
// behind another.
Fokus fokusVon(Zugang& z, int32_t pid, const std::vector<Element>& terminale = {});

}  // namespace pelkon
