// Transcription through a stand-in whisper-cli: which program is taken, how it is called, and what
// becomes of its output.
#include "voice/abschrift.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "protocol/fehler.h"
#include "tempordner.h"

namespace pelkon::stimme {
namespace {

namespace fs = std::filesystem;

const std::string stellvertreter = std::string(PELKON_QUELLE) + "/tools/whisper_stellvertreter.py";

void schreibe(const std::string& pfad, const std::string& inhalt) {
  fs::create_directories(fs::path(pfad).parent_path());
  std::ofstream(pfad, std::ios::binary) << inhalt;
}

std::vector<nlohmann::json> zeilen(const std::string& pfad) {
  std::vector<nlohmann::json> z;
  std::ifstream f(pfad);
  for (std::string zeile; std::getline(f, zeile);) z.push_back(nlohmann::json::parse(zeile));
  return z;
}

// A home with the speech model, and whisper-cli places inside a private directory.
struct Umgebung {
  Tempordner t;
  std::string heim = t.pfad() + "/heim";
  std::string ton = t.pfad() + "/pelkon-1.wav";
  std::vector<std::string> orte = {t.pfad() + "/opt/homebrew/bin/whisper-cli", t.pfad() + "/usr/local/bin/whisper-cli",
                                   t.pfad() + "/usr/bin/whisper-cli"};

  std::string modell() const { return sprachmodell(heim); }
  // The stand-in at place `i`; its transcript is the model file.
  void installiere(size_t i) {
    fs::create_directories(fs::path(orte[i]).parent_path());
    fs::create_symlink(stellvertreter, orte[i]);
  }
  void transkript(const std::string& text) { schreibe(modell(), text); }
  std::vector<nlohmann::json> aufrufe() const { return zeilen(modell() + ".aufrufe"); }
};

TEST(Abschrift, RuftWhisperMitDenAchtArgumentenAuf) {
  Umgebung u;
  u.installiere(1);
  u.transkript("Öffne den Rechner");
  schreibe(u.ton, "");
  EXPECT_EQ(abschrift(u.ton, u.heim, u.orte), "Öffne den Rechner");
  auto a = u.aufrufe();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0]["argumente"], nlohmann::json({"-m", u.heim + "/.local/share/kelvaron/modelle/ggml-small-q5_1.bin", "-l",
                                                "de", "-nt", "-np", "-f", u.ton}));
}

TEST(Abschrift, NimmtDenErstenAusfuehrbarenOrt) {
  // Bitmask of the places where a stand-in stands; the expected place, or -1 for none.
  struct Fall {
    unsigned vorhanden;
    int genommen;
  };
  for (Fall f : {Fall{0b111, 0}, Fall{0b110, 1}, Fall{0b010, 1}, Fall{0b100, 2}, Fall{0b000, -1}}) {
    SCOPED_TRACE(f.vorhanden);
    Umgebung u;
    for (size_t i = 0; i < 3; ++i)
      if (f.vorhanden & (1u << i)) u.installiere(i);
    EXPECT_EQ(whisper(u.orte), f.genommen < 0 ? std::nullopt : std::optional(u.orte[static_cast<size_t>(f.genommen)]));
    u.transkript("hallo");
    // Without whisper-cli there is no result, even with the model in place.
    EXPECT_EQ(abschrift(u.ton, u.heim, u.orte).has_value(), f.genommen >= 0);
  }
}

TEST(Abschrift, KeinErgebnisOhneModellOderStartbaresProgramm) {
  {
    Umgebung u;
    u.installiere(0);
    EXPECT_EQ(abschrift(u.ton, u.heim, u.orte), std::nullopt);
    EXPECT_FALSE(fs::exists(u.modell() + ".aufrufe"));
  }
  {
    // Not executable: passed over for the next place.
    Umgebung u;
    schreibe(u.orte[0], "#!/bin/sh\necho falsch\n");
    ::chmod(u.orte[0].c_str(), 0644);
    u.installiere(2);
    u.transkript("richtig");
    EXPECT_EQ(abschrift(u.ton, u.heim, u.orte), "richtig");
  }
  {
    // Executable but not a program the system can start.
    Umgebung u;
    schreibe(u.orte[0], std::string("\x7f" "ELF kaputt", 10));
    ::chmod(u.orte[0].c_str(), 0755);
    u.transkript("hallo");
    EXPECT_EQ(abschrift(u.ton, u.heim, u.orte), std::nullopt);
  }
}

// A transcriber that never stops writing is ended once far more than any speech has come, polite or not;
// one that hangs without a word is ended after its time. Either way the user reads why, soon, and nothing
// of it lives on.
TEST(Abschrift, EinTranskriptorOhneEndeWirdBeendet) {
  struct Fall {
    const char* art;
    std::chrono::milliseconds frist;
    const std::string& text;
  };
  for (const Fall& f : {Fall{"#endlos", hoechstensDauer, zuLang}, Fall{"#endlos-stur", hoechstensDauer, zuLang},
                        Fall{"#still", std::chrono::milliseconds(500), zuLangsam}}) {
    SCOPED_TRACE(f.art);
    Umgebung u;
    u.installiere(1);
    u.transkript(f.art);
    const auto anfang = std::chrono::steady_clock::now();
    try {
      abschrift(u.ton, u.heim, u.orte, f.frist);
      ADD_FAILURE() << "no error";
    } catch (const Fehler& e) {
      EXPECT_EQ(e.text(), f.text);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - anfang, std::chrono::seconds(10));
    auto a = u.aufrufe();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_NE(::kill(a[0]["pid"].get<int>(), 0), 0) << "whisper-cli lives on";
  }
}

TEST(Abschrift, BereinigtDieAusgabe) {
  struct Fall {
    std::string ausgabe, transkript;
  };
  const Fall faelle[] = {
      {"", ""},
      {"[Musik]\n(lacht)  *hustet*\n", ""},
      {" öffne\n  den Rechner ", "öffne den Rechner"},
      {"[Musik\nläuft] öffne (leise\ngesprochen) den *räuspert\nsich* Rechner", "öffne den Rechner"},
      {"[offen ohne Ende öffne", "[offen ohne Ende öffne"},
      {"schreib (a) und (b", "schreib und (b"},
      {"a\u00a0b\u2003c\td\r\ne", "a b c d e"},
      {"kaputt \xff\xfe ende", "kaputt \uFFFD\uFFFD ende"},
  };
  Umgebung u;
  u.installiere(1);
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.ausgabe);
    u.transkript(f.ausgabe);
    EXPECT_EQ(abschrift(u.ton, u.heim, u.orte), f.transkript);
  }
}

}  // namespace
}  // namespace pelkon::stimme
