#pragma once
// The descendants of a child process, so that none outlives a stop: not even one that left the child's group.

#include <vector>

namespace pelkon::nachkommen {

// One process as it was seen; the start time tells it apart from a later process with the same pid.
struct Prozess {
  int pid = 0;
  unsigned long long start = 0;
};

// Makes this process the reaper of its orphaned descendants, or no longer.
void werdeErnter(bool an);
// The start time of a live process, 0 when there is none.
unsigned long long startzeit(int pid);
// Every descendant of `pid` (by parent, transitively), each halted with SIGSTOP so that none starts
// another while they are collected. The caller sends SIGCONT after its own signal.
std::vector<Prozess> halteAn(int pid);
// Children of this process in the group `gruppe` or from outside its session, started at or after `seit` and
// none of `ausser`: descendants of the exited child that led `gruppe`, adopted by this process.
std::vector<Prozess> adoptierte(int gruppe, unsigned long long seit, const std::vector<int>& ausser);
// Sends `signal` when the process is still the one seen.
void sende(const Prozess& p, int signal);
// Reaps those that have become this process's children and exited; drops those that are gone.
void ernte(std::vector<Prozess>& offen);

}  // namespace pelkon::nachkommen
