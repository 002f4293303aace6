#pragma once
// Whole runs on the simulated desktop: the model answers from a script, everything else is real
// (reply parsing, action execution, snapshot and listing, catalogue lookup).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "input/katalog.h"
#include "platform/sim/sim.h"
#include "protocol/fehler.h"
#include "run/lauf.h"

namespace pelkon::testlauf {

inline const std::string notizenOrt = "/usr/share/applications/notizen.desktop";
inline const std::string konsoleOrt = "/usr/share/applications/org.example.Terminal.desktop";
inline const std::string browserOrt = "/usr/share/applications/netzbrowser.desktop";

// One reply holding the given action objects.
inline std::string antwort(const std::string& aktionen) { return R"({"aktionen":[)" + aktionen + "]}"; }
inline std::string fertig(const std::string& text = "") { return antwort(R"({"typ":"fertig","text":")" + text + R"("})"); }

// A launchable program; the rest of the fields are set by the test where it matters.
inline Installation installation(std::string name, std::string anzeigeName = "",
                                 std::function<void(SimProgramm&, const std::optional<std::string>&)> aufbau = {}) {
  Installation i;
  i.name = std::move(name);
  i.anzeigeName = std::move(anzeigeName);
  i.aufbau = std::move(aufbau);
  return i;
}

struct Umgebung {
  SimPlattform sim;
  SimDesktop& desktop = sim.desktop;
  Katalog katalog{sim.katalog};

  // The script: one reply per request, in order; `modell` replaces it where a test needs more.
  std::vector<std::string> antworten;
  std::function<std::string(bool claude, const std::string& prompt)> modell;
  std::function<void()> beiSchluss;
  // The answers to the confirmations, in order; missing ones are no.
  std::vector<bool> ja;

  // What the run did.
  std::mutex schloss;
  std::vector<std::string> prompts;
  std::vector<bool> mitClaude;
  std::vector<std::string> fragen;
  std::vector<std::string> meldungen;
  std::vector<std::pair<Rechteck, std::optional<std::string>>> ringe;
  int schluesse = 0;
  std::shared_ptr<Lauf> lauf;

  SimElement* fenster = nullptr;
  SimElement* ok = nullptr;
  SimElement* senden = nullptr;
  SimElement* name = nullptr;
  int neu = 0, loeschen = 0;

  Umgebung() {
    sim.katalog.setze({
        {notizenOrt, {"Notes", "Notizen"}},
        {konsoleOrt, {"Terminal"}},
        {browserOrt, {"Netzbrowser"}},
    });
    desktop.installiere(notizenOrt, installation("Notizen", "Notizen.app", notizenFenster));
    desktop.installiere(konsoleOrt, installation("Terminal", "Terminal"));
    desktop.installiere(browserOrt, installation("Netzbrowser", "", [](SimProgramm& p, const auto&) {
                          p.fenster("Startseite", {0, 0, 1000, 700});
                        }));
    desktop.browser(browserOrt);
  }

  // A note-taking program with a window, two buttons, a field and a menu; it is the target of a run.
  SimProgramm& notizen(const std::string& programmName = "Notizen") {
    SimProgramm& p = desktop.programm(programmName, 4711);
    fenster = &p.fenster("Einkauf", {0, 0, 800, 600});
    ok = &fenster->knopf("OK", {10, 10, 80, 30});
    senden = &fenster->knopf("Senden", {100, 10, 80, 30});
    name = &fenster->feld("Name", {10, 50, 200, 24});
    SimElement& ablage = p.menueleiste().menue("Ablage");
    ablage.eintrag("Neu", [this] { ++neu; });
    ablage.eintrag("Löschen", [this] { ++loeschen; });
    return p;
  }

  static void notizenFenster(SimProgramm& p, const std::optional<std::string>&) {
    p.fenster("Neue Notiz", {0, 0, 600, 400}).knopf("Neue Notiz", {10, 10, 120, 30});
  }

  // Runs the goal to its end on this thread against the frontmost program; returns the final text.
  std::string los(const std::string& ziel, bool claude = false) { return los(ziel, claude, desktop.vorne()); }
  std::string los(const std::string& ziel, bool claude, std::optional<Programm> app) {
    baue(ziel, claude, std::move(app));
    return lauf->los();
  }

  // Builds the run without starting it.
  void baue(const std::string& ziel, bool claude, std::optional<Programm> app) {
    Anschluss anschluss;
    anschluss.skript = [this](bool c, const std::string& prompt) {
      size_t n;
      {
        std::lock_guard lock(schloss);
        prompts.push_back(prompt);
        mitClaude.push_back(c);
        n = prompts.size() - 1;
      }
      if (modell) return modell(c, prompt);
      if (n < antworten.size()) return antworten[n];
      throw Fehler("Skript zu Ende");
    };
    anschluss.skriptSchluss = [this] {
      {
        std::lock_guard lock(schloss);
        ++schluesse;
      }
      if (beiSchluss) beiSchluss();
    };
    lauf = std::make_shared<Lauf>(sim.plattform, katalog, ziel, denkerwahl(claude, anschluss), std::move(app));
    lauf->setzeMelde([this](const std::string& t) {
      std::lock_guard lock(schloss);
      meldungen.push_back(t);
    });
    lauf->setzeZeige([this](const Rechteck& r, const std::optional<std::string>& t) {
      std::lock_guard lock(schloss);
      ringe.emplace_back(r, t);
    });
    lauf->setzeBestaetige([this](const std::string& frage) {
      std::lock_guard lock(schloss);
      fragen.push_back(frage);
      return fragen.size() <= ja.size() && ja[fragen.size() - 1];
    });
  }

  const std::vector<std::string>& verlauf() const { return lauf->verlauf(); }
};

}  // namespace pelkon::testlauf
