/*
 * Implements the platform interfaces with fixed answers: reads and actions report failure, false
 * or none, and calls without a result do nothing. The classes hold no state, so their calls need
 * no order. Callbacks are still answered, at once and on the calling thread, so that a caller is
 * not left waiting for a reply.
 */
#pragma once
// Platform pieces for a machine without a desktop: nothing is running, nothing can be operated or heard.

#include "platform/arbeitsplatz.h"
#include "platform/ereignisse.h"
#include "platform/katalogquelle.h"
#include "platform/mikrofon.h"
#include "platform/zugang.h"

namespace pelkon {

class LeererZugang : public Zugang {
 public:
  bool vertraut() override { return false; }
  void umVertrauenBitten() override {}
  Element anwendung(int32_t) override { return nullptr; }
  void setzeZeitlimit(double) override {}
  int lies(const Element&, Attribut, Wert& wert) override {
    // Clears what the caller passed in, so no value from an earlier read is left beside the error.
    wert = {};
    return status::ungueltigesElement;
  }
  int liesMehrere(const Element&, const std::vector<Attribut>&, std::vector<Wert>& werte) override {
    // Paired with the error status, the empty list makes mehrere return one monostate per
    // attribute asked for.
    werte.clear();
    return status::ungueltigesElement;
  }
  int setze(const Element&, Attribut, const Wert&) override { return status::ungueltigesElement; }
  int fuehreAus(const Element&, Handlung) override { return status::ungueltigesElement; }
  Element elementBei(Punkt) override { return nullptr; }
  int pidVon(const Element&, int32_t& pid) override {
    pid = 0;
    return status::ungueltigesElement;
  }
  void ansage(const std::string&) override {}
};

class LeereEreignisse : public Ereignisse {
 public:
  // False tells the caller that the event was not posted, so it stops typing.
  bool taste(int32_t, uint16_t, bool, uint64_t, int64_t) override { return false; }
  bool zeichen(int32_t, const std::string&, bool, int64_t) override { return false; }
  bool hatLayout() override { return false; }
  std::optional<std::string> tastenText(uint16_t) override { return std::nullopt; }
  void maus(Punkt, bool) override {}
  std::optional<Punkt> zeiger() override { return std::nullopt; }
  void bewegeZeiger(Punkt) override {}
  bool rad(Punkt, int) override { return false; }
};

class LeererArbeitsplatz : public Arbeitsplatz {
 public:
  std::optional<Programm> vorne() override { return std::nullopt; }
  std::optional<Programm> programmVon(int32_t) override { return std::nullopt; }
  bool aktiviere(const Programm&) override { return false; }
  // fertig runs before oeffne returns, so a caller must not hold a lock that the callback takes.
  void oeffne(const std::string&, const std::optional<std::string>&, bool,
              std::function<void(std::optional<Programm>)> fertig) override {
    fertig(std::nullopt);
  }
  std::optional<std::string> browserFuer(const std::string&) override { return std::nullopt; }
  // The one query here with a real answer: the location itself serves as the name.
  std::string anzeigeName(const std::string& ort) override { return ort; }
};

class LeereKatalogquelle : public Katalogquelle {
 public:
  std::vector<Eintrag> lesen() override { return {}; }
};

class LeeresMikrofon : public Mikrofon {
 public:
  void frageZugang(std::function<void(bool)> antwort) override { antwort(false); }
  // The recorder is null, so a caller has to test it before use.
  std::shared_ptr<Rekorder> rekorder(const std::string&, const Aufnahmeformat&) override { return nullptr; }
};

}  // namespace pelkon
