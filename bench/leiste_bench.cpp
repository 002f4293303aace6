// bench_leiste PELKON [RUNDEN]: on a virtual desktop, starts the assistant in the background and
// measures its idle resident set (after start, and after the bar was opened and closed) and the
// time from pressing Alt+Shift+Space to the bar on screen: mapped, and drawn (its body's colour in
// the window's pixels). Goals: at most 60 MB idle, at most 50 ms to the bar.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/x11/fenster.h"

// Starts the given program, polls the X server until one of its windows matches by process id and
// title, then opens and closes that window round after round with synthetic key presses.
// Everything is observed from outside: window state and pixels through the X connection, memory
// through /proc. The window id found at the start serves all rounds, so the figures hold only
// while the program shows and hides that same window.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using Uhr = std::chrono::steady_clock;

// Gives -1 when the file cannot be read or has no such line. stol skips the leading blanks and
// stops at the unit: "VmRSS:   51200 kB" yields 51200, printed by main as 50.0 MB.
long rssKb(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  for (std::string zeile; std::getline(f, zeile);)
    if (zeile.rfind("VmRSS:", 0) == 0) return std::stol(zeile.substr(6));
  return -1;
}

// Searches the root's children and grandchildren, because a reparenting window manager puts a
// program's window inside a frame of its own. Empty until the window exists, so main calls it
// repeatedly.
std::optional<Window> panel(Display* d, pid_t pid) {
  Window w = 0, e = 0, *kinder = nullptr;
  unsigned int n = 0;
  std::vector<Window> alle;
  if (XQueryTree(d, DefaultRootWindow(d), &w, &e, &kinder, &n)) {
    for (unsigned int i = 0; i < n; ++i) {
      alle.push_back(kinder[i]);
      Window w2 = 0, e2 = 0, *enkel = nullptr;
      unsigned int m = 0;
      if (XQueryTree(d, kinder[i], &w2, &e2, &enkel, &m)) {
        alle.insert(alle.end(), enkel, enkel + m);
        if (enkel) XFree(enkel);
      }
    }
    if (kinder) XFree(kinder);
  }
  for (Window k : alle)
    if (pelkon::x11::pidVon(d, k) == pid && pelkon::x11::text(d, k, "_NET_WM_NAME") == "Pelkon") return k;
  return std::nullopt;
}

// IsViewable also requires every ancestor to be mapped; a mapped window in an unmapped frame does
// not count.
bool sichtbar(Display* d, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// The bar's body is drawn: the background colour (light or dark) inside the body.
bool gemalt(Display* d, Window w) {
  // XGetImage fails with BadMatch on a window that is not viewable, so sichtbar() has to succeed
  // first.
  XImage* bild = XGetImage(d, w, 300, 30, 1, 1, AllPlanes, ZPixmap);
  if (!bild) return false;
  // Keeps the low 24 bits, so a pixel 0xFFF6F5F1 still compares equal to 0xF6F5F1.
  const unsigned long p = XGetPixel(bild, 0, 0) & 0xFFFFFF;
  XDestroyImage(bild);
  return p == 0xF6F5F1 || p == 0x181816;
}

void kuerzel(Display* d) {
  // The modifiers go down before the space and come up after it, so the space arrives with both
  // held.
  for (KeySym k : {XK_Alt_L, XK_Shift_L, XK_space}) XTestFakeKeyEvent(d, XKeysymToKeycode(d, k), True, CurrentTime);
  for (KeySym k : {XK_space, XK_Shift_L, XK_Alt_L}) XTestFakeKeyEvent(d, XKeysymToKeycode(d, k), False, CurrentTime);
  XSync(d, False);
}

// Tests the condition before the deadline, so it runs at least once; the 200 µs sleep bounds how
// finely times resolve.
template <class F>
bool warte(F ok, std::chrono::milliseconds hoechstens) {
  const auto ende = Uhr::now() + hoechstens;
  while (!ok()) {
    if (Uhr::now() > ende) return false;
    std::this_thread::sleep_for(200us);
  }
  return true;
}

double ms(Uhr::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Needs at least one value. With an even count the median is the upper middle one: of 20, the
// eleventh smallest.
void zeile(const char* was, std::vector<double> werte, const char* ziel) {
  std::sort(werte.begin(), werte.end());
  std::printf("%-34s Median %6.1f ms   bestes %6.1f   schlechtestes %6.1f   (%zu Mal; Ziel %s)\n", was,
              werte[werte.size() / 2], werte.front(), werte.back(), werte.size(), ziel);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Aufruf: bench_leiste PELKON [RUNDEN]\n");
    return 2;
  }
  const int runden = argc > 2 ? std::atoi(argv[2]) : 20;
  auto v = pelkon::x11::verbinde();
  if (!v) {
    std::fprintf(stderr, "kein Display\n");
    return 1;
  }
  Display* d = v.get();

  std::vector<std::string> args = {argv[1]};
  std::vector<char*> a;
  for (auto& s : args) a.push_back(s.data());
  a.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, a[0], nullptr, nullptr, a.data(), environ) != 0) return 1;
  const auto start = Uhr::now();
  std::optional<Window> w;
  if (!warte([&] { return (w = panel(d, pid)).has_value(); }, 20s)) {
    std::fprintf(stderr, "kein Panel\n");
    kill(pid, SIGKILL);
    return 1;
  }
  std::printf("Start bis Panel angelegt:          %6.1f ms\n", ms(Uhr::now() - start));
  std::this_thread::sleep_for(3s);
  std::printf("Ruhender Speicher nach dem Start:  %6.1f MB (Ziel ≤ 60 MB)\n", rssKb(pid) / 1024.0);

  std::vector<double> gezeigt, fertig;
  for (int i = 0; i < runden; ++i) {
    const auto t0 = Uhr::now();
    kuerzel(d);
    if (!warte([&] { return sichtbar(d, *w); }, 5s)) break;
    const auto t1 = Uhr::now();
    warte([&] { return gemalt(d, *w); }, 5s);
    const auto t2 = Uhr::now();
    gezeigt.push_back(ms(t1 - t0));
    fertig.push_back(ms(t2 - t0));
    std::this_thread::sleep_for(150ms);
    kuerzel(d);  // closes it again
    // The next round must begin with the bar hidden, or sichtbar() would succeed at once and time
    // nothing.
    warte([&] { return !sichtbar(d, *w); }, 5s);
    std::this_thread::sleep_for(150ms);
  }
  if (gezeigt.empty()) {
    std::fprintf(stderr, "die Leiste erscheint nicht\n");
    kill(pid, SIGKILL);
    return 1;
  }
  zeile("Tastenkürzel bis Leiste abgebildet", gezeigt, "≤ 50 ms");
  zeile("Tastenkürzel bis Leiste gezeichnet", fertig, "≤ 50 ms");
  std::this_thread::sleep_for(3s);
  std::printf("Ruhender Speicher nach %d Mal Öffnen: %6.1f MB (Ziel ≤ 60 MB)\n", runden, rssKb(pid) / 1024.0);
  kill(pid, SIGTERM);
  int st = 0;
  waitpid(pid, &st, 0);
  return 0;
}
