// Snapshot cost on a real program: elements examined, elements listed and time per snapshot,
// against a plain depth-first libatspi walk that reads the same fields one call at a time.
//
//   bench_lesen [--runs N] [--name NAME] -- COMMAND [ARG…]   (on the virtual desktop)
#include <atspi/atspi.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/leer.h"
#include "platform/linux/zugang_atspi.h"
#include "screen/attr.h"
#include "screen/bild.h"

extern char** environ;

namespace pelkon {
namespace {

using Uhr = std::chrono::steady_clock;
using namespace std::chrono_literals;

double ms(Uhr::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Counts the requests a snapshot makes; an element list read is one examined element.
class ZaehlenderZugang : public AtspiZugang {
 public:
  int anfragen = 0, geprueft = 0;
  int lies(const Element& el, const std::string& name, Wert& wert) override {
    ++anfragen;
    return AtspiZugang::lies(el, name, wert);
  }
  int liesMehrere(const Element& el, const std::vector<std::string>& namen, std::vector<Wert>& werte) override {
    ++anfragen;
    if (namen.size() == 12) ++geprueft;
    return AtspiZugang::liesMehrere(el, namen, werte);
  }
};

struct Frei {
  void operator()(void* p) const {
    if (p) g_object_unref(p);
  }
};
using Objekt = std::unique_ptr<AtspiAccessible, Frei>;

// The plain walk: every field by its own call, no pruning, the snapshot's count and breadth caps.
struct Schlicht {
  int elemente = 0, aufrufe = 0;

  void besuche(AtspiAccessible* o, int ebene) {
    std::vector<std::pair<Objekt, int>> stapel;
    stapel.emplace_back(Objekt(static_cast<AtspiAccessible*>(g_object_ref(o))), ebene);
    while (!stapel.empty() && elemente < 4000) {
      auto [el, tiefe] = std::move(stapel.back());
      stapel.pop_back();
      ++elemente;
      AtspiAccessible* a = el.get();
      AtspiRole rolle = atspi_accessible_get_role(a, nullptr);
      g_free(atspi_accessible_get_name(a, nullptr));
      g_free(atspi_accessible_get_description(a, nullptr));
      g_object_unref(atspi_accessible_get_state_set(a));
      aufrufe += 4;
      if (AtspiComponent* k = atspi_accessible_get_component_iface(a)) {
        g_free(atspi_component_get_extents(k, ATSPI_COORD_TYPE_SCREEN, nullptr));
        g_object_unref(k);
        ++aufrufe;
      }
      if (rolle == ATSPI_ROLE_TEXT || rolle == ATSPI_ROLE_ENTRY || rolle == ATSPI_ROLE_LABEL) {
        if (AtspiText* t = atspi_accessible_get_text_iface(a)) {
          g_free(atspi_text_get_text(t, 0, -1, nullptr));
          g_object_unref(t);
          ++aufrufe;
        }
        if (GHashTable* h = atspi_accessible_get_attributes(a, nullptr)) g_hash_table_unref(h);
        ++aufrufe;
      }
      int n = std::min(atspi_accessible_get_child_count(a, nullptr), 300);
      ++aufrufe;
      if (tiefe > 44) continue;
      std::vector<Objekt> kinder;
      for (int i = 0; i < n; ++i) {
        kinder.emplace_back(atspi_accessible_get_child_at_index(a, i, nullptr));
        ++aufrufe;
      }
      for (auto it = kinder.rbegin(); it != kinder.rend(); ++it)
        if (*it) stapel.emplace_back(std::move(*it), tiefe + 1);
    }
  }
};

Objekt fensterVon(int32_t pid) {
  Objekt desktop(atspi_get_desktop(0));
  int n = atspi_accessible_get_child_count(desktop.get(), nullptr);
  for (int i = 0; i < n; ++i) {
    Objekt app(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
    if (!app || static_cast<int32_t>(atspi_accessible_get_process_id(app.get(), nullptr)) != pid) continue;
    if (atspi_accessible_get_child_count(app.get(), nullptr) > 0)
      return Objekt(atspi_accessible_get_child_at_index(app.get(), 0, nullptr));
  }
  return nullptr;
}

int haupt(int argc, char** argv) {
  int laeufe = 5;
  std::string name = "?";
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) laeufe = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--name") && i + 1 < argc) name = argv[++i];
  }
  if (i + 1 >= argc) {
    std::fprintf(stderr, "Aufruf: bench_lesen [--runs N] [--name NAME] -- BEFEHL [ARGUMENT…]\n");
    return 2;
  }
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[i + 1], nullptr, nullptr, argv + i + 1, environ) != 0) return 1;

  ZaehlenderZugang zugang;
  LeereEreignisse ereignisse;
  LeererArbeitsplatz arbeitsplatz;
  EchteUhr uhr;
  LeereKatalogquelle quelle;
  LeeresMikrofon mikrofon;
  Plattform plattform{zugang, ereignisse, arbeitsplatz, uhr, quelle, mikrofon};
  Programm programm{pid, name, {}};

  // Ready once a snapshot lists something; then one more second for the program to settle.
  auto ende = Uhr::now() + 30s;
  while (Bild(plattform, programm).teile.empty() && Uhr::now() < ende) std::this_thread::sleep_for(100ms);
  std::this_thread::sleep_for(1s);

  double bildMs = 0;
  int geprueft = 0, anfragen = 0;
  size_t gelistet = 0;
  for (int l = 0; l < laeufe; ++l) {
    zugang.geprueft = zugang.anfragen = 0;
    auto t0 = Uhr::now();
    Bild b(plattform, programm);
    bildMs += ms(Uhr::now() - t0);
    geprueft = zugang.geprueft;
    anfragen = zugang.anfragen;
    gelistet = b.teile.size();
  }
  bildMs /= laeufe;

  double schlichtMs = 0;
  Schlicht s;
  for (int l = 0; l < laeufe; ++l) {
    Objekt fenster = fensterVon(pid);
    if (!fenster) break;
    s = Schlicht{};
    auto t0 = Uhr::now();
    s.besuche(fenster.get(), 0);
    schlichtMs += ms(Uhr::now() - t0);
  }
  schlichtMs /= laeufe;

  std::printf("%s: Bild %.1f ms je Aufnahme, %d Elemente geprüft, %zu gelistet, %d Anfragen (%.2f ms je geprüftem Element)\n",
              name.c_str(), bildMs, geprueft, gelistet, anfragen, geprueft ? bildMs / geprueft : 0.0);
  std::printf("%s: schlichter Gang %.1f ms, %d Elemente, %d Aufrufe (%.2f ms je Element)\n", name.c_str(), schlichtMs,
              s.elemente, s.aufrufe, s.elemente ? schlichtMs / s.elemente : 0.0);
  std::printf("%s: Verhältnis Bild/schlicht %.2f (je Element %.2f)\n", name.c_str(), schlichtMs > 0 ? bildMs / schlichtMs : 0.0,
              s.elemente && geprueft ? (bildMs / geprueft) / (schlichtMs / s.elemente) : 0.0);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return 0;
}

}  // namespace
}  // namespace pelkon

int main(int argc, char** argv) { return pelkon::haupt(argc, argv); }
