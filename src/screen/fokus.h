#pragma once
// What holds the keyboard in a program, as the rules on keys need it: a terminal anywhere takes no key,
// a password field no key that changes it.

#include <cstdint>
#include <vector>

#include "platform/zugang.h"

namespace pelkon {

// The role of a terminal (a terminal emulator's widget wherever it is embedded); its subrole says it too, so a
// read of a child's texts tells it without asking for the role.
inline constexpr std::string_view terminalRolle = "AXTerminal";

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
