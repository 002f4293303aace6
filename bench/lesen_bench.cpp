// Snapshot cost on a real program, five ways over the same window in every run: the snapshot with
// bulk reads, the snapshot read element by element, a plain depth-first libatspi walk reading the
// same fields one call at a time, that walk through the Python bindings, and the floor: the calls
// the bulk snapshot made, sent again all at once with up to 100 in flight, as if none waited for
// another. Reported as medians with their spread and as ratios, with the D-Bus calls each way makes;
// then what a program that stops answering costs, before the command starts and during a snapshot.
//
//   bench_lesen [--runs N] [--name NAME] [--pelkon PELKON] [--vorne TITEL] [--warte TEXT] -- COMMAND [ARG…]
//
// (on the virtual desktop). With --vorne the program read is the one whose window comes to the front
// with TITEL in its title (a command that starts it through scripts); with --warte the runs begin
// once its listing holds TEXT (a web page that has loaded). With PELKON_SPUR set in the environment,
// the calls of the last bulk snapshot are listed in order: when each was sent, how long a blocking
// one waited, its method, object and program.
#include <atspi/atspi.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/leer.h"
#include "platform/linux/atspi/vorrat.h"
#include "platform/linux/x11/fenster.h"
#include "platform/linux/atspi/zugang.h"
#include "screen/bild.h"

// Two wrappers around libdbus's send functions count messages while haupt reads one launched
// program in several ways, one after the other in each run. The total only ever grows, so each
// measurement takes the difference between two readings, whereas the counts by name are cleared
// before each snapshot. The Python walk runs in a child process, so its calls do not reach these
// counters. After the results are printed, the program is repeatedly stopped and continued by
// signals to time snapshots against a silent partner, and is killed at the end.
extern char** environ;

// Every D-Bus call libatspi and the bulk reads make goes through one of these two libdbus functions;
// defined here they take precedence over libdbus's own, count the call by its method name and hand it on.
namespace {
std::map<std::string, long>& gezaehlt() {
  static std::map<std::string, long> m;
  return m;
}
long& aufrufe() {
  static long n = 0;
  return n;
}
// The calls of one snapshot, kept for the floor.
struct Aufgezeichnet {
  DBusConnection* verbindung;
  DBusMessage* nachricht;
};
bool& imBlock() {
  thread_local bool an = false;
  return an;
}
bool& aufzeichnen() {
  static bool an = false;
  return an;
}
std::vector<Aufgezeichnet>& aufgezeichnet() {
  static std::vector<Aufgezeichnet> v;
  return v;
}
// With PELKON_SPUR set, the calls of the last bulk snapshot in order: when each was sent (ms from the
// snapshot's start), how long a blocking one waited, its method and object.
bool& spuren() {
  static bool an = false;
  return an;
}
std::vector<std::string>& spur() {
  static std::vector<std::string> v;
  return v;
}
std::chrono::steady_clock::time_point& spurBeginn() {
  static std::chrono::steady_clock::time_point t;
  return t;
}
void spure(DBusMessage* nachricht, const char* art, double warten) {
  if (!spuren()) return;
  char zeile[512];
  const char* m = dbus_message_get_member(nachricht);
  const char* pfad = dbus_message_get_path(nachricht);
  const char* ziel = dbus_message_get_destination(nachricht);
  std::snprintf(zeile, sizeof zeile, "%8.3f %s %6.3f %s %s %s",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - spurBeginn()).count() -
                    warten,
                art, warten, m ? m : "?", pfad ? pfad : "?", ziel ? ziel : "?");
  spur().emplace_back(zeile);
}
void zaehle(DBusConnection* verbindung, DBusMessage* nachricht) {
  ++aufrufe();
  const char* m = dbus_message_get_member(nachricht);
  ++gezaehlt()[m ? m : "?"];
  if (aufzeichnen()) aufgezeichnet().push_back({dbus_connection_ref(verbindung), dbus_message_copy(nachricht)});
}
}  // namespace

extern "C" DBusMessage* dbus_connection_send_with_reply_and_block(DBusConnection* verbindung, DBusMessage* nachricht,
                                                                  int zeit, DBusError* fehler) {
  static auto echt = reinterpret_cast<DBusMessage* (*)(DBusConnection*, DBusMessage*, int, DBusError*)>(
      dlsym(RTLD_NEXT, "dbus_connection_send_with_reply_and_block"));
  zaehle(verbindung, nachricht);
  auto t0 = std::chrono::steady_clock::now();
  imBlock() = true;
  DBusMessage* antwort = echt(verbindung, nachricht, zeit, fehler);
  imBlock() = false;
  spure(nachricht, "B", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  return antwort;
}

extern "C" dbus_bool_t dbus_connection_send_with_reply(DBusConnection* verbindung, DBusMessage* nachricht,
                                                       DBusPendingCall** offen, int zeit) {
  static auto echt = reinterpret_cast<dbus_bool_t (*)(DBusConnection*, DBusMessage*, DBusPendingCall**, int)>(
      dlsym(RTLD_NEXT, "dbus_connection_send_with_reply"));
  // libdbus makes a blocking call through this one: counted once, as the blocking call.
  if (!imBlock()) {
    zaehle(verbindung, nachricht);
    spure(nachricht, "P", 0);
  }
  return echt(verbindung, nachricht, offen, zeit);
}

namespace pelkon {
namespace {

using Uhr = std::chrono::steady_clock;
using namespace std::chrono_literals;

double ms(Uhr::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// An Objekt owns one GObject reference and gives it back when destroyed, so it may only take over
// a pointer whose reference belongs to the code filling it.
struct Frei {
  void operator()(void* p) const {
    if (p) g_object_unref(p);
  }
};
using Objekt = std::unique_ptr<AtspiAccessible, Frei>;

// The plain walk: every field by its own call, no pruning, the snapshot's count and breadth caps.
int schlichterGang(AtspiAccessible* o) {
  int elemente = 0;
  std::vector<std::pair<Objekt, int>> stapel;
  // The stack releases what it holds, so it needs a reference of its own here; the caller's stays
  // untouched.
  stapel.emplace_back(Objekt(static_cast<AtspiAccessible*>(g_object_ref(o))), 0);
  while (!stapel.empty() && elemente < 4000) {
    // The entry is moved out before pop_back destroys its slot, and el then keeps the element
    // alive until the iteration ends, which the raw pointer a depends on.
    auto [el, tiefe] = std::move(stapel.back());
    stapel.pop_back();
    ++elemente;
    AtspiAccessible* a = el.get();
    AtspiRole rolle = atspi_accessible_get_role(a, nullptr);
    // Results are released unread, since only the cost of fetching them matters.
    g_free(atspi_accessible_get_name(a, nullptr));
    g_free(atspi_accessible_get_description(a, nullptr));
    if (AtspiStateSet* z = atspi_accessible_get_state_set(a)) g_object_unref(z);
    if (AtspiComponent* k = atspi_accessible_get_component_iface(a)) {
      g_free(atspi_component_get_extents(k, ATSPI_COORD_TYPE_SCREEN, nullptr));
      g_object_unref(k);
    }
    if (rolle == ATSPI_ROLE_TEXT || rolle == ATSPI_ROLE_ENTRY || rolle == ATSPI_ROLE_LABEL) {
      if (AtspiText* t = atspi_accessible_get_text_iface(a)) {
        g_free(atspi_text_get_text(t, 0, -1, nullptr));
        g_object_unref(t);
      }
      if (GHashTable* h = atspi_accessible_get_attributes(a, nullptr)) g_hash_table_unref(h);
    }
    // An element with 1000 children contributes its first 300. A failed count of -1 makes the loop
    // below run zero times.
    int n = std::min(atspi_accessible_get_child_count(a, nullptr), 300);
    // Children of an element at depth 44 are still pushed, with depth 45; those are read
    // themselves but not descended into.
    if (tiefe > 44) continue;
    std::vector<Objekt> kinder;
    for (int i = 0; i < n; ++i) kinder.emplace_back(atspi_accessible_get_child_at_index(a, i, nullptr));
    // The stack hands out its last entry first, so children A, B, C are pushed as C, B, A to be
    // visited in document order. Children that could not be fetched are left out.
    for (auto it = kinder.rbegin(); it != kinder.rend(); ++it)
      if (*it) stapel.emplace_back(std::move(*it), tiefe + 1);
  }
  return elemente;
}

// The floor: every recorded call sent again at once, up to 100 in flight, oldest answer waited for
// first; milliseconds. The recording is used up.
double boden() {
  static auto senden = reinterpret_cast<dbus_bool_t (*)(DBusConnection*, DBusMessage*, DBusPendingCall**, int)>(
      dlsym(RTLD_NEXT, "dbus_connection_send_with_reply"));
  auto& rufe = aufgezeichnet();
  std::deque<DBusPendingCall*> offen;
  size_t naechster = 0;
  auto t0 = Uhr::now();
  while (naechster < rufe.size() || !offen.empty()) {
    while (naechster < rufe.size() && offen.size() < 100) {
      auto& r = rufe[naechster++];
      DBusMessage* kopie = dbus_message_copy(r.nachricht);
      DBusPendingCall* p = nullptr;
      if (senden(r.verbindung, kopie, &p, 500) && p) offen.push_back(p);
      dbus_message_unref(kopie);
    }
    if (offen.empty()) continue;
    DBusPendingCall* p = offen.front();
    offen.pop_front();
    dbus_pending_call_block(p);
    if (DBusMessage* antwort = dbus_pending_call_steal_reply(p)) dbus_message_unref(antwort);
    dbus_pending_call_unref(p);
  }
  double d = ms(Uhr::now() - t0);
  for (auto& r : rufe) {
    dbus_message_unref(r.nachricht);
    dbus_connection_unref(r.verbindung);
  }
  rufe.clear();
  return d;
}

Objekt fensterVon(int32_t pid) {
  Objekt desktop(atspi_get_desktop(0));
  int n = atspi_accessible_get_child_count(desktop.get(), nullptr);
  for (int i = 0; i < n; ++i) {
    Objekt app(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
    // The desktop's children are applications. One that cannot be fetched or has another process
    // id is passed over, and so is a matching one without children, after which the search
    // continues.
    if (!app || static_cast<int32_t>(atspi_accessible_get_process_id(app.get(), nullptr)) != pid) continue;
    if (atspi_accessible_get_child_count(app.get(), nullptr) > 0)
      return Objekt(atspi_accessible_get_child_at_index(app.get(), 0, nullptr));
  }
  return nullptr;
}

// The Python walk as a child that walks once per line it reads.
class PythonGang {
 public:
  explicit PythonGang(int32_t pid) {
    int hin[2], her[2];
    if (pipe(hin) != 0 || pipe(her) != 0) return;
    posix_spawn_file_actions_t a;
    posix_spawn_file_actions_init(&a);
    // The child reads its standard input from the first pipe and writes its standard output to the
    // second. It also has to close the parent's ends: holding the write end of its own input would
    // keep it from ever seeing end of file.
    posix_spawn_file_actions_adddup2(&a, hin[0], 0);
    posix_spawn_file_actions_adddup2(&a, her[1], 1);
    posix_spawn_file_actions_addclose(&a, hin[1]);
    posix_spawn_file_actions_addclose(&a, her[0]);
    std::string skript = std::string(PELKON_QUELLE) + "/bench/lesen_pyatspi.py";
    std::string p = std::to_string(pid);
    char* argv[] = {const_cast<char*>("/usr/bin/python3"), skript.data(), p.data(), nullptr};
    // Setting kind_ to 0 after a failed spawn keeps the destructor from waiting for a process that
    // does not exist.
    if (posix_spawn(&kind_, argv[0], &a, nullptr, argv, environ) != 0) kind_ = 0;
    posix_spawn_file_actions_destroy(&a);
    // The parent gives up the child's ends. If it kept her[1], reading would block instead of
    // reporting end of file once the child has exited.
    close(hin[0]);
    close(her[1]);
    hin_ = fdopen(hin[1], "w");
    her_ = fdopen(her[0], "r");
  }
  ~PythonGang() {
    // The input is closed before waitpid, so that a child waiting for its next line sees end of
    // file and can finish; the other order could wait forever.
    if (hin_) fclose(hin_);
    if (her_) fclose(her_);
    if (kind_ > 0) waitpid(kind_, nullptr, 0);
  }
  // Milliseconds of one walk, or a negative number when the child does not answer.
  double gang(int& elemente) {
    if (!hin_ || !her_) return -1;
    std::fputs("gang\n", hin_);
    // Without the flush the line would stay in the stdio buffer, and both processes would wait for
    // each other.
    std::fflush(hin_);
    double d = -1;
    // The answer needs a time and an element count, such as "12.5 840". The read blocks until they
    // arrive or the pipe ends.
    if (std::fscanf(her_, "%lf %d", &d, &elemente) != 2) return -1;
    return d;
  }

 private:
  pid_t kind_ = 0;
  FILE* hin_ = nullptr;
  FILE* her_ = nullptr;
};

struct Reihe {
  std::vector<double> werte;
  double median() const {
    if (werte.empty()) return 0;
    // Sorting works on a copy because haupt reads the latest run with werte.back(), so the stored
    // order must stay the run order. Nine values give v[4], eight give the mean of v[3] and v[4].
    auto v = werte;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  double kleinster() const { return werte.empty() ? 0 : *std::min_element(werte.begin(), werte.end()); }
  double groesster() const { return werte.empty() ? 0 : *std::max_element(werte.begin(), werte.end()); }
};

void zeile(const std::string& name, const char* was, const Reihe& r, const char* einheit) {
  std::printf("%s: %-26s %8.2f %s (%.2f–%.2f)\n", name.c_str(), was, r.median(), einheit, r.kleinster(), r.groesster());
}

std::string haeufigste(const std::map<std::string, long>& m, long laeufe) {
  std::vector<std::pair<long, std::string>> v;
  for (auto& [k, n] : m) v.push_back({n, k});
  // Reverse iterators put the largest counts first, and equal counts in descending order of name.
  // The averages printed below use integer division: 29 calls over 9 runs appear as 3.
  std::sort(v.rbegin(), v.rend());
  std::string s;
  for (size_t i = 0; i < std::min<size_t>(v.size(), 7); ++i)
    s += (i ? ", " : "") + v[i].second + " " + std::to_string(v[i].first / laeufe);
  return s;
}

// Seconds `pelkon --vorschau` takes for a program stopped before it starts.
double vorschauAngehalten(const std::string& pelkon, const std::string& name, pid_t ziel) {
  // The program stays stopped for the whole command and is continued further down even when the
  // spawn fails; in that case the result is -1.
  kill(ziel, SIGSTOP);
  std::vector<std::string> a = {pelkon, "--vorschau", "--programm", name};
  std::vector<char*> argv;
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t f;
  posix_spawn_file_actions_init(&f);
  posix_spawn_file_actions_addopen(&f, 1, "/dev/null", O_WRONLY, 0);
  auto t0 = Uhr::now();
  pid_t p = 0;
  double s = -1;
  if (posix_spawn(&p, argv[0], &f, nullptr, argv.data(), environ) == 0) {
    waitpid(p, nullptr, 0);
    s = ms(Uhr::now() - t0) / 1000;
  }
  posix_spawn_file_actions_destroy(&f);
  kill(ziel, SIGCONT);
  return s;
}

int haupt(int argc, char** argv) {
  int laeufe = 9;
  std::string name = "?", pelkon, vorne, warte;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) laeufe = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--name") && i + 1 < argc) name = argv[++i];
    else if (!std::strcmp(argv[i], "--pelkon") && i + 1 < argc) pelkon = argv[++i];
    else if (!std::strcmp(argv[i], "--vorne") && i + 1 < argc) vorne = argv[++i];
    else if (!std::strcmp(argv[i], "--warte") && i + 1 < argc) warte = argv[++i];
  }
  if (i + 1 >= argc) {
    std::fprintf(stderr, "Aufruf: bench_lesen [--runs N] [--name NAME] [--pelkon PELKON] -- BEFEHL [ARGUMENT…]\n");
    return 2;
  }
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[i + 1], nullptr, nullptr, argv + i + 1, environ) != 0) return 1;
  pid_t gestartet = pid;
  if (!vorne.empty()) {
    auto d = x11::verbinde();
    std::string titel;
    for (auto ende = Uhr::now() + 120s; d && Uhr::now() < ende; std::this_thread::sleep_for(200ms)) {
      auto w = x11::aktivesFenster(d.get());
      titel = w ? x11::text(d.get(), *w, "_NET_WM_NAME").value_or("") : "";
      // An office suite's first start shows its tip of the day over the document.
      if (titel.find("Tip") != std::string::npos) std::system("xdotool key Escape");
      if (titel.find(vorne) == std::string::npos) continue;
      if (auto p = x11::pidVon(d.get(), *w)) pid = *p;
      break;
    }
    if (pid == gestartet) {
      std::fprintf(stderr, "%s: kein Fenster „%s“ vorn (%s)\n", name.c_str(), vorne.c_str(), titel.c_str());
      return 1;
    }
  }

  AtspiZugang gesammelt, einzeln;
  einzeln.setzeSammeln(false);
  LeereEreignisse ereignisse;
  LeererArbeitsplatz arbeitsplatz;
  EchteUhr uhr;
  LeereKatalogquelle quelle;
  LeeresMikrofon mikrofon;
  Plattform mitVorrat{gesammelt, ereignisse, arbeitsplatz, uhr, quelle, mikrofon};
  Plattform ohneVorrat{einzeln, ereignisse, arbeitsplatz, uhr, quelle, mikrofon};
  Programm programm{pid, name, {}};

  // Ready once a snapshot lists something; then one more second for the program to settle.
  auto ende = Uhr::now() + 30s;
  auto bereit = [&] {
    Bild b(ohneVorrat, programm);
    return !b.teile.empty() && (warte.empty() || b.beschreibung("").find(warte) != std::string::npos);
  };
  while (!bereit() && Uhr::now() < ende) std::this_thread::sleep_for(100ms);
  std::this_thread::sleep_for(1s);
  PythonGang python(pid);

  Reihe bulk, einzel, schlicht, py, boden_, rSchlicht, rPy, rEinzel, rBoden, rufeBulk, rufeGesammelt, rufeEinzel,
      rufeSchlicht;
  std::map<std::string, long> artenBulk, artenEinzel;
  size_t gelistet = 0;
  int elementeSchlicht = 0, elementePy = 0;
  bool gleich = true;
  for (int l = 0; l < laeufe; ++l) {
    gezaehlt().clear();
    long a0 = aufrufe(), g0 = atspi::sammelRufe();
    auto t0 = Uhr::now();
    aufzeichnen() = true;
    spur().clear();
    spurBeginn() = t0;
    spuren() = std::getenv("PELKON_SPUR") != nullptr;
    Bild b(mitVorrat, programm);
    bulk.werte.push_back(ms(Uhr::now() - t0));
    aufzeichnen() = false;
    spuren() = false;
    rufeBulk.werte.push_back(static_cast<double>(aufrufe() - a0));
    rufeGesammelt.werte.push_back(static_cast<double>(atspi::sammelRufe() - g0));
    for (auto& [k, n] : gezaehlt()) artenBulk[k] += n;
    gelistet = b.teile.size();

    gezaehlt().clear();
    a0 = aufrufe();
    t0 = Uhr::now();
    Bild e(ohneVorrat, programm);
    einzel.werte.push_back(ms(Uhr::now() - t0));
    rufeEinzel.werte.push_back(static_cast<double>(aufrufe() - a0));
    for (auto& [k, n] : gezaehlt()) artenEinzel[k] += n;
    gleich = gleich && b.beschreibung("") == e.beschreibung("");

    if (Objekt fenster = fensterVon(pid)) {
      a0 = aufrufe();
      t0 = Uhr::now();
      elementeSchlicht = schlichterGang(fenster.get());
      schlicht.werte.push_back(ms(Uhr::now() - t0));
      rufeSchlicht.werte.push_back(static_cast<double>(aufrufe() - a0));
    }
    double p = python.gang(elementePy);
    if (p >= 0) py.werte.push_back(p);
    // Every call of the bulk snapshot, the cache read included, at once.
    boden_.werte.push_back(boden());

    auto& bz = bulk.werte.back();
    if (!schlicht.werte.empty()) rSchlicht.werte.push_back(schlicht.werte.back() / bz);
    if (p >= 0) rPy.werte.push_back(p / bz);
    rEinzel.werte.push_back(einzel.werte.back() / bz);
    rBoden.werte.push_back(bz / boden_.werte.back());
  }

  std::printf("%s: %d Läufe, je Zeile Median (kleinster–größter); %zu Elemente gelistet, Listen %s\n", name.c_str(),
              laeufe, gelistet, gleich ? "gleich" : "VERSCHIEDEN");
  zeile(name, "Bild gesammelt", bulk, "ms");
  zeile(name, "Bild Element für Element", einzel, "ms");
  zeile(name, "schlichter Gang (C)", schlicht, "ms");
  zeile(name, "schlichter Gang (Python)", py, "ms");
  zeile(name, "Boden (alle Rufe zugleich)", boden_, "ms");
  std::printf("%s: schlichter Gang: %d Elemente (C), %d (Python)\n", name.c_str(), elementeSchlicht, elementePy);
  zeile(name, "schlicht (C) / gesammelt", rSchlicht, "×");
  zeile(name, "schlicht (Python) / gesammelt", rPy, "×");
  zeile(name, "Element für Element / gesammelt", rEinzel, "×");
  zeile(name, "gesammelt / Boden", rBoden, "×");
  // The line of the summary table: Pelkon, plain walk / Pelkon, Pelkon / floor.
  std::printf("TABELLE | %s | %.1f ms (%.1f–%.1f) | %.2f× (%.2f–%.2f) | %.2f× (%.2f–%.2f) | %zu Elemente, Listen %s |\n",
              name.c_str(), bulk.median(), bulk.kleinster(), bulk.groesster(), rSchlicht.median(),
              rSchlicht.kleinster(), rSchlicht.groesster(), rBoden.median(), rBoden.kleinster(), rBoden.groesster(),
              gelistet, gleich ? "gleich" : "verschieden");
  for (auto& z : spur()) std::printf("%s: Spur %s\n", name.c_str(), z.c_str());
  zeile(name, "D-Bus-Aufrufe gesammelt", rufeBulk, "");
  zeile(name, "  davon Sammeln (in Bündeln)", rufeGesammelt, "");
  zeile(name, "D-Bus-Aufrufe Element für Element", rufeEinzel, "");
  zeile(name, "D-Bus-Aufrufe schlichter Gang", rufeSchlicht, "");
  std::printf("%s: D-Bus-Aufrufe je Bild gesammelt: %s\n", name.c_str(), haeufigste(artenBulk, laeufe).c_str());
  std::printf("%s: D-Bus-Aufrufe je Bild Element für Element: %s\n", name.c_str(),
              haeufigste(artenEinzel, laeufe).c_str());

  // A program that stops answering: before the command starts, and at points during a snapshot.
  if (!pelkon.empty())
    std::printf("%s: angehalten vor dem Start, pelkon --vorschau: %.2f s\n", name.c_str(),
                vorschauAngehalten(pelkon, name, pid));
  for (int nach : {0, 10, 40}) {
    std::this_thread::sleep_for(2500ms);  // until the program counts as answering again
    std::thread anhalten([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(nach));
      kill(pid, SIGSTOP);
    });
    auto t0 = Uhr::now();
    Bild b(mitVorrat, programm);
    double d = ms(Uhr::now() - t0) / 1000;
    anhalten.join();
    kill(pid, SIGCONT);
    std::printf("%s: angehalten %d ms nach Beginn der Aufnahme: %.2f s\n", name.c_str(), nach, d);
  }
  kill(pid, SIGKILL);
  waitpid(gestartet, nullptr, 0);
  return 0;
}

}  // namespace
}  // namespace pelkon

int main(int argc, char** argv) { return pelkon::haupt(argc, argv); }
