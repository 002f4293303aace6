/*
 * Lists, activates and places windows and finds the pointer by running small scripts inside KWin
 * and reading the JSON they return. KWin names windows by string ids, callers by numbers;
 * ausJson() hands out the numbers, so a window must have been listed before aktiviere() or
 * platziere() can find it. Both id tables are shared state under `schloss_`, which is not held
 * while a script runs.
 */
#include "platform/linux/kwin/fenster.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <thread>

#include "platform/linux/gnome/shell.h"

namespace pelkon {

namespace {

using namespace std::chrono_literals;

// Plasma 5 calls them clients, Plasma 6 windows.
constexpr const char* alleFenster =
    "var ws = workspace.windowList ? workspace.windowList() : workspace.clientList();\n"
    "var vorne = workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;\n";

// Sorted by stacking order, lowest first, so the topmost window comes last. A window without a
// numeric windowId is reported as a Wayland one.
const std::string liste = std::string(alleFenster) + R"(
function r(g) { return [g.x, g.y, g.width, g.height]; }
var l = [];
for (var i = 0; i < ws.length; ++i) {
  var c = ws[i];
  if (!c.managed || c.deleted || c.desktopWindow || c.dock || c.minimized || c.hidden) continue;
  l.push({id: String(c.internalId), pid: c.pid, titel: String(c.caption || ""),
          klassen: [String(c.resourceClass || ""), String(c.resourceName || ""), String(c.desktopFileName || "")],
          rahmen: r(c.frameGeometry), puffer: r(c.bufferGeometry), aktiv: c === vorne,
          wayland: typeof c.windowId !== "number", stapel: c.stackingOrder});
}
l.sort(function (a, b) { return a.stapel - b.stapel; });
return l;)";

// A script that finds the window with KWin's id `uuid` as `c`, then runs `tue`.
std::string mitFenster(const std::string& uuid, const std::string& tue) {
  // The id goes into the script unescaped, so it must have passed istUuid(). The script answers
  // true once `tue` has run for the match and false when no window has that id.
  return std::string(alleFenster) + "for (var i = 0; i < ws.length; ++i) {\n  var c = ws[i];\n  if (String(c.internalId) != \"" +
         uuid + "\") continue;\n" + tue + "\n  return true;\n}\nreturn false;";
}

// KWin's ids look like {0f3c…}; nothing else is put into a script.
bool istUuid(const std::string& s) {
  // A UUID of 36 characters in braces makes 38, within the limit of 40. The permitted characters
  // include no quote or backslash, so the id cannot end the string literal it is put into.
  return !s.empty() && s.size() <= 40 &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == '-' || c == '{' || c == '}'; });
}

}  // namespace

std::vector<Fensterinfo> KWinFensterverwalter::ausJson(const std::string& json) {
  // Parsing without exceptions turns malformed text into a discarded value, which is no array and
  // so gives an empty list.
  auto j = nlohmann::json::parse(json, nullptr, false);
  if (!j.is_array()) return {};
  {
    std::lock_guard l(schloss_);
    for (auto& e : j) {
      if (!e.is_object() || !e.contains("id") || !e["id"].is_string()) continue;
      const std::string u = e["id"].get<std::string>();
      if (!istUuid(u)) {
        e["id"] = nullptr;
        continue;
      }
      // The size is taken before the insertion, so the first two windows get 1 and 2, and a known
      // id keeps its number. Entries must not be erased: with 1 gone, the next window would be
      // given 2 again.
      auto [it, neu] = nummern_.try_emplace(u, nummern_.size() + 1);
      if (neu) uuids_[it->second] = u;
      e["id"] = std::to_string(it->second);
      if (e.contains("klassen") && e["klassen"].is_array()) {
        auto& k = e["klassen"];
        // The script writes "" for a class name KWin does not have; those are dropped here.
        k.erase(std::remove(k.begin(), k.end(), ""), k.end());
      }
    }
  }
  return fensterAusJson(j.dump());
}

// Returns a copy, so the id stays usable after the lock is released.
std::optional<std::string> KWinFensterverwalter::uuid(uint64_t id) {
  std::lock_guard l(schloss_);
  auto it = uuids_.find(id);
  if (it == uuids_.end()) return std::nullopt;
  return it->second;
}

std::vector<Fensterinfo> KWinFensterverwalter::fenster() {
  auto r = kwin_.fuehreAus(liste);
  // A failed script looks the same to the caller as a desktop without windows.
  return r ? ausJson(*r) : std::vector<Fensterinfo>{};
}

bool KWinFensterverwalter::aktiviere(uint64_t id, std::chrono::milliseconds hoechstens) {
  const auto u = uuid(id);
  if (!u) return false;
  const std::string tue =
      "  if (workspace.activeWindow !== undefined) workspace.activeWindow = c; else workspace.activeClient = c;";
  // No answer at all also differs from "true", so a failed script and a vanished window both end
  // here.
  if (kwin_.fuehreAus(mitFenster(*u, tue)) != "true") return false;
  // KWin having run the script does not prove the focus moved, so the front window is polled every
  // 20 ms. It is checked at least once, even with a limit of 0.
  const auto ende = std::chrono::steady_clock::now() + hoechstens;
  for (;;) {
    if (auto v = vorne(); v && v->id == id) return true;
    if (std::chrono::steady_clock::now() >= ende) return false;
    std::this_thread::sleep_for(20ms);
  }
}

bool KWinFensterverwalter::platziere(uint64_t id, Punkt p) {
  const auto u = uuid(id);
  if (!u) return false;
  // Whole pixels go into the script, with halves rounded away from zero: 10.5 becomes 11. The size
  // is kept, and the window also stays above the others from then on.
  const std::string tue = "  var g = c.frameGeometry;\n  c.frameGeometry = {x: " + std::to_string(std::lround(p.x)) +
                          ", y: " + std::to_string(std::lround(p.y)) +
                          ", width: g.width, height: g.height};\n  c.keepAbove = true;";
  return kwin_.fuehreAus(mitFenster(*u, tue)) == "true";
}

std::optional<Punkt> KWinFensterverwalter::zeiger() {
  auto r = kwin_.fuehreAus("var p = workspace.cursorPos;\nreturn [p.x, p.y];");
  if (!r) return std::nullopt;
  auto j = nlohmann::json::parse(*r, nullptr, false);
  // Anything but a pair of numbers counts as an unknown position.
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return std::nullopt;
  return Punkt{j[0].get<double>(), j[1].get<double>()};
}

}  // namespace pelkon
