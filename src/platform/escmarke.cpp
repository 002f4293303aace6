/*
 * Keeps the send times of posted Esc presses in a queue, oldest first; each public call takes the
 * lock and drops expired entries before it uses the queue.
 */
#include "platform/escmarke.h"

namespace pelkon {

void EscMarke::vergiss(Zeitpunkt jetzt) {
  while (!offen_.empty() && jetzt - offen_.front() > verfall) offen_.pop_front();
}

void EscMarke::gesendet(Zeitpunkt jetzt) {
  std::lock_guard l(schloss_);
  vergiss(jetzt);
  offen_.push_back(jetzt);
}

bool EscMarke::eigenes(bool synthetisch, Zeitpunkt jetzt) {
  std::lock_guard l(schloss_);
  vergiss(jetzt);
  // A press from a real keyboard leaves the queue as it is.
  if (!synthetisch || offen_.empty()) return false;
  offen_.pop_front();
  return true;
}

int EscMarke::offen(Zeitpunkt jetzt) {
  std::lock_guard l(schloss_);
  vergiss(jetzt);
  return static_cast<int>(offen_.size());
}

}  // namespace pelkon
