/*
 * Keeps the list of subscribers and calls them before each store. The state owns the list and a
 * subscription holds only a weak reference, so a subscription may outlive the state.
 */
#include "shell/zustand.h"

#include <vector>

namespace pelkon {

struct Zustand::Abo::Liste {
  std::map<int, std::function<void()>> rufe;
  int naechste = 0;
};

Zustand::Abo::~Abo() {
  if (auto l = liste_.lock()) l->rufe.erase(nummer_);
}

Zustand::Abo& Zustand::Abo::operator=(Abo&& anderes) noexcept {
  if (this != &anderes) {
    if (auto l = liste_.lock()) l->rufe.erase(nummer_);
    liste_ = std::move(anderes.liste_);
    nummer_ = anderes.nummer_;
    anderes.liste_.reset();
  }
  return *this;
}

Zustand::Zustand() : abos_(std::make_shared<Abo::Liste>()) {}

Zustand::Abo Zustand::abonniere(std::function<void()> vorAenderung) {
  // Numbers are not reused, so ending a subscription cannot hit a later one.
  const int n = abos_->naechste++;
  abos_->rufe.emplace(n, std::move(vorAenderung));
  return Abo(abos_, n);
}

void Zustand::meldeAenderung() {
  // A copy: a subscriber may end its own subscription while it is told.
  std::vector<std::function<void()>> rufe;
  for (const auto& [n, r] : abos_->rufe) rufe.push_back(r);
  for (const auto& r : rufe) r();
}

}  // namespace pelkon
