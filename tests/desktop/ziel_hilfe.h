#pragma once
// Whole goals on the virtual desktop: the real pelkon program against the scripted local model.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/bedienen_hilfe.h"
#include "platform/linux/x11/fenster.h"

namespace pelkon::hilfe {

using nlohmann::json;
using namespace std::chrono_literals;

inline std::string ordner() { return std::getenv("PELKON_SCHREIBTISCH"); }

// Connections to the scripted model that are still open.
inline bool modellVerbunden() {
  std::FILE* p = popen("ss -Htn state established '( dport = :11434 )'", "r");
  char zeile[256];
  bool offen = p && std::fgets(zeile, sizeof zeile, p) != nullptr;
  if (p) pclose(p);
  return offen;
}

class ZielTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("PELKON_SCHREIBTISCH"), nullptr) << "nur auf dem virtuellen Schreibtisch";
    d_ = x11::verbinde();
    // A Wayland session's tests ask its compositor instead.
    if (!std::getenv("WAYLAND_DISPLAY")) {
      ASSERT_TRUE(d_);
    }
  }

  // The scripted model on the fixed local endpoint, answering with these replies in turn.
  void modell(const json& antworten) {
    std::ofstream(ordner() + "/szenario.json") << antworten.dump();
    std::filesystem::remove(ordner() + "/port");
    server_ = std::make_unique<Kind>(std::vector<std::string>{
        PELKON_PYTHON, std::string(PELKON_QUELLE) + "/tools/ollama_skript.py", "--port", "11434", "--szenario",
        ordner() + "/szenario.json", "--protokoll", ordner() + "/anfragen.jsonl", "--portdatei", ordner() + "/port"});
    ASSERT_TRUE(warteBis([&] { return std::filesystem::exists(ordner() + "/port") || !server_->laeuft(); }))
        << "Modellserver startet nicht";
    ASSERT_TRUE(server_->laeuft()) << "127.0.0.1:11434 ist belegt";
  }
  // Requests that asked the model something (warm-ups carry no messages).
  std::vector<json> anfragen() {
    std::vector<json> alle;
    std::ifstream f(ordner() + "/anfragen.jsonl");
    for (std::string zeile; std::getline(f, zeile);) {
      auto j = json::parse(zeile, nullptr, false);
      if (j.is_object() && j["body"].is_object() && !j["body"].value("messages", json::array()).empty())
        alle.push_back(j["body"]);
    }
    return alle;
  }

  struct Ende {
    int code = -1;
    std::vector<std::string> zeilen;
    // Its output ended with it: programs it started do not hold a reader of it waiting.
    bool ausgabeZu = false;
  };
  // Runs one goal without a terminal, so every confirmation is answered no.
  Ende pelkon(const std::string& ziel, std::optional<std::string> programm = std::nullopt) {
    std::vector<std::string> argv = {PELKON_PROGRAMM, "--ziel", ziel};
    if (programm) argv.insert(argv.end(), {"--programm", *programm});
    Kind p(argv, true);
    auto aus = p.ausgabe(90s);
    Ende e;
    if (!aus) {
      ADD_FAILURE() << "pelkon endet nicht: " << p.bisher();
      return e;
    }
    e.code = p.status();
    e.ausgabeZu = warteBis([&] { return p.ausgabeZu(); }, 2s);
    std::istringstream s(*aus);
    for (std::string z; std::getline(s, z);) e.zeilen.push_back(z);
    return e;
  }

  // What pelkon --vorschau shows the model of the program in front.
  std::string vorschau() {
    Kind p({PELKON_PROGRAMM, "--vorschau"}, true);
    auto aus = p.ausgabe(60s);
    if (!aus) return "";
    auto j = json::parse(*aus, nullptr, false);
    return j.is_array() && j.size() == 2 ? j[1].value("content", "") : "";
  }

  // The program's window is shown and has the keyboard.
  bool bereit(int32_t pid) {
    return warteBis([&] { return x11::fensterVon(d_.get(), pid).has_value() && x11::hatTastatur(d_.get(), pid); });
  }
  std::string titel(int32_t pid) {
    auto w = x11::fensterVon(d_.get(), pid);
    return w ? x11::text(d_.get(), *w, "_NET_WM_NAME").value_or("") : "";
  }

  x11::Verbindung d_;
  std::unique_ptr<Kind> server_;
};

}  // namespace pelkon::hilfe
