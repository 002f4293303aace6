#pragma once
// The windows as KWin knows them, through short scripts run inside KWin: the list with pids and
// rectangles, the one in front, activating one, placing one and keeping it above; the ring beside them.

#include <map>
#include <mutex>
#include <string>

#include "platform/fensterverwalter.h"
#include "platform/linux/kwin/ring.h"
#include "platform/linux/kwin/skript.h"

namespace pelkon {

class KWinFensterverwalter : public Fensterverwalter {
 public:
  explicit KWinFensterverwalter(KWinSkripte& kwin) : kwin_(kwin) {}
  std::vector<Fensterinfo> fenster() override;
  bool aktiviere(uint64_t id, std::chrono::milliseconds hoechstens) override;
  bool stelltFenster() override { return true; }
  bool platziere(uint64_t id, Punkt p) override;
  std::optional<Punkt> zeiger() override;
  bool ring(Rechteck rahmen, double eckenRadius, double linie, uint32_t rgb) override {
    return ring_.zeige(rahmen, eckenRadius, linie, rgb);
  }
  void ringAus() override { ring_.verstecke(); }

  // The list the script gives (KWin's window ids are UUIDs) as windows; malformed entries are left out.
  std::vector<Fensterinfo> ausJson(const std::string& json);

 private:
  // KWin's id of a window Pelkon has listed.
  std::optional<std::string> uuid(uint64_t id);

  KWinSkripte& kwin_;
  std::mutex schloss_;
  std::map<std::string, uint64_t> nummern_;
  std::map<uint64_t, std::string> uuids_;
  KWinRing ring_;
};

}  // namespace pelkon
