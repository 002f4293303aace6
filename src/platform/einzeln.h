#pragma once
// One assistant per session: a second start hands over to the running one, and can end it.

#include <functional>

namespace pelkon {

class Einzelstart {
 public:
  virtual ~Einzelstart() = default;

  // Tries to become the session's running assistant. On success `wieder` is called (on any thread)
  // each time a later start asks to open the bar, `ende` when one asks it to end; false when another
  // assistant already runs.
  virtual bool werde(std::function<void()> wieder, std::function<void()> ende) = 0;
  // Asks the running assistant to open its bar; true when it took the request.
  virtual bool bitteOeffnen() = 0;
  // Asks the running assistant to end and waits until it has let go of the session; false when none runs.
  virtual bool bitteBeenden() = 0;
};

}  // namespace pelkon
