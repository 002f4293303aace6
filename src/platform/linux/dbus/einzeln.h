#pragma once
// One assistant per session through a well-known name on the session D-Bus: the running assistant owns
// the name and answers "Oeffne" and "Beenden"; a later start finds the name taken and calls it instead.

#include <memory>
#include <thread>

#include "platform/einzeln.h"

namespace pelkon {

class DbusEinzelstart : public Einzelstart {
 public:
  static constexpr const char* busName = "de.kelvaron.Pelkon";
  static constexpr const char* pfad = "/de/kelvaron/Pelkon";
  static constexpr const char* schnittstelle = "de.kelvaron.Pelkon";

  DbusEinzelstart();
  ~DbusEinzelstart() override;

  // Without a session bus there is nobody to hand over to: the start becomes the assistant.
  bool werde(std::function<void()> wieder, std::function<void()> ende) override;
  bool bitteOeffnen() override;
  bool bitteBeenden() override;

 private:
  struct Innen;
  std::unique_ptr<Innen> innen_;
};

}  // namespace pelkon
