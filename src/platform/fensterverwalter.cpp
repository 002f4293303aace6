/*
 * Answers questions about windows from a list ordered bottom to top, so searching it backwards
 * meets the topmost window first.
 */
#include "platform/fensterverwalter.h"

namespace pelkon {

namespace {

// Right and bottom edges are outside: with x 0 and width 100, 99.5 is in and 100 belongs to the
// neighbour.
bool innen(const Rechteck& r, Punkt p) { return p.x >= r.x && p.y >= r.y && p.x < r.x + r.breite && p.y < r.y + r.hoehe; }

}  // namespace

std::optional<Fensterinfo> Fensterverwalter::vorne() {
  for (auto& f : fenster())
    if (f.aktiv) return f;
  return std::nullopt;
}

std::optional<int32_t> Fensterverwalter::pidBei(Punkt p) {
  const auto alle = fenster();
  for (auto it = alle.rbegin(); it != alle.rend(); ++it)
    if (innen(it->rahmen, p)) return it->pid;
  return std::nullopt;
}

bool Fensterverwalter::hatTastatur(int32_t pid) {
  const auto f = vorne();
  // Without an active window the answer is false.
  return f && f->pid == pid;
}

std::vector<Fensterinfo> fensterVon(const std::vector<Fensterinfo>& alle, int32_t pid) {
  std::vector<Fensterinfo> seine;
  for (auto it = alle.rbegin(); it != alle.rend(); ++it)
    if (it->pid == pid) seine.push_back(*it);
  return seine;
}

}  // namespace pelkon
