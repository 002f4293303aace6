#pragma once
// The one observable state behind the bar. Every assignment to a field first tells every subscriber
// that a change is coming, then stores the value: no comparison with the old value, no coalescing.
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pelkon {

class Zustand {
 public:
  enum class Phase { eingabe, hoert, schreibtAb, arbeitet, fragt, fertig };

  // A field: reads like its value, and each assignment signals before it stores.
  template <class T>
  class Feld {
   public:
    Feld(Zustand& z, T anfang) : z_(z), wert_(std::move(anfang)) {}
    Feld(const Feld&) = delete;
    Feld& operator=(const Feld&) = delete;

    Feld& operator=(T neu) {
      z_.meldeAenderung();
      wert_ = std::move(neu);
      return *this;
    }
    const T& operator()() const { return wert_; }
    operator const T&() const { return wert_; }
    friend bool operator==(const Feld& a, const T& b) { return a.wert_ == b; }

   private:
    Zustand& z_;
    T wert_;
  };

  // Ends the subscription when dropped.
  class Abo {
   public:
    Abo() = default;
    Abo(Abo&&) = default;
    Abo& operator=(Abo&& anderes) noexcept;
    ~Abo();

   private:
    friend class Zustand;
    struct Liste;
    Abo(std::weak_ptr<Liste> liste, int nummer) : liste_(std::move(liste)), nummer_(nummer) {}
    std::weak_ptr<Liste> liste_;
    int nummer_ = 0;
  };

  Zustand();
  Zustand(const Zustand&) = delete;
  Zustand& operator=(const Zustand&) = delete;

  // `vorAenderung` runs before each store; it must not read the new value (it is not stored yet).
  [[nodiscard]] Abo abonniere(std::function<void()> vorAenderung);

  Feld<Phase> phase{*this, Phase::eingabe};
  Feld<std::string> text{*this, ""};
  Feld<std::string> meldung{*this, ""};
  Feld<double> pegel{*this, 0.0};         // 0.0 to 1.0
  Feld<std::string> programm{*this, ""};
  Feld<bool> rechtFehlt{*this, false};
  // What the runs of this session did, in memory only: the current (or last) run and the one before, each its
  // goal followed by its steps as the model was told them; and the goals started, oldest first.
  Feld<std::vector<std::string>> schritte{*this, {}};
  Feld<std::vector<std::string>> vorige{*this, {}};
  Feld<std::vector<std::string>> ziele{*this, {}};

 private:
  void meldeAenderung();
  std::shared_ptr<Abo::Liste> abos_;
};

}  // namespace pelkon
