#pragma once
// Reading tests on the virtual desktop: waiting until a program's window can be read.

#include <chrono>
#include <string>

#include "desktop/bedienen_hilfe.h"
#include "platform/leer.h"
#include "platform/linux/atspi/zugang.h"
#include "platform/plattform.h"
#include "platform/uhr.h"
#include "platform/zugang.h"
#include "platform/attribut.h"

namespace pelkon::hilfe {

// The real accessibility backend and nothing else of a desktop: enough to take snapshots.
struct NurLesen {
  AtspiZugang zugang;
  LeereEreignisse ereignisse;
  LeererArbeitsplatz arbeitsplatz;
  EchteUhr uhr;
  LeereKatalogquelle quelle;
  LeeresMikrofon mikrofon;
  Plattform plattform{zugang, ereignisse, arbeitsplatz, uhr, quelle, mikrofon};
};

// Polls until the program has a window with content on the accessibility bus; returns the
// application element (nullptr once the time is up).
inline Element warteAufFenster(Zugang& z, int32_t pid, std::chrono::milliseconds hoechstens = 20s) {
  Element app;
  bool da = warteBis(
      [&] {
        app = z.anwendung(pid);
        if (!app) return false;
        auto fenster = attrListe(z, app, Attribut::fenster);
        if (!fenster) return false;
        for (auto& f : *fenster) {
          auto kinder = attrListe(z, f, Attribut::kinder);
          if (kinder && !kinder->empty()) return true;
        }
        return false;
      },
      hoechstens);
  return da ? app : nullptr;
}

// A fixture program of the project's own.
inline std::string fixture(const std::string& name) { return std::string(PELKON_QUELLE) + "/tools/fixtures/" + name; }

}  // namespace pelkon::hilfe
