#pragma once
// The connection to Pelkon's extension inside GNOME Shell (de.kelvaron.PelkonShell on the session bus).
// Every call waits at most a second: a shell that hangs costs that, not the run.

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/fensterverwalter.h"

namespace pelkon {

class GnomeShell {
 public:
  static constexpr const char* name = "de.kelvaron.PelkonShell";
  static constexpr const char* pfad = "/de/kelvaron/PelkonShell";

  GnomeShell();
  ~GnomeShell();
  GnomeShell(const GnomeShell&) = delete;
  GnomeShell& operator=(const GnomeShell&) = delete;

  // Whether the extension answers on this session bus.
  bool da();
  // Calls a method; the reply (none on any failure). `parameter` is taken over (floating references too).
  std::optional<GVariant*> ruf(const char* methode, GVariant* parameter, const char* antwortTyp = nullptr);
  bool rufOk(const char* methode, GVariant* parameter);

  // `tue` runs on the connection's own thread for each emission of the signal, until `vergiss` with the
  // number returned here (0 without a bus).
  uint64_t beiSignal(const char* signal, std::function<void()> tue);
  void vergiss(uint64_t nummer);

 private:
  struct Innen;
  std::unique_ptr<Innen> innen_;
};

// The extension's window list (JSON) as windows; malformed entries are left out.
std::vector<Fensterinfo> fensterAusJson(const std::string& json);

// The windows as GNOME Shell knows them, through the extension.
class GnomeFensterverwalter : public Fensterverwalter {
 public:
  explicit GnomeFensterverwalter(GnomeShell& shell) : shell_(shell) {}
  std::vector<Fensterinfo> fenster() override;
  bool aktiviere(uint64_t id, std::chrono::milliseconds hoechstens) override;
  bool stelltFenster() override { return true; }
  bool platziere(uint64_t id, Punkt p) override;
  bool ring(Rechteck rahmen, double eckenRadius, double linie, uint32_t rgb) override;
  void ringAus() override;
  std::optional<Punkt> zeiger() override;

 private:
  GnomeShell& shell_;
};

}  // namespace pelkon
