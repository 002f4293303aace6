#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

#include "platform/linux/linux.h"
#include "tempordner.h"

namespace pelkon {

void PrintTo(const Eintrag& e, std::ostream* aus) {
  *aus << e.url << " {";
  for (const auto& n : e.namen) *aus << " \"" << n << "\"";
  *aus << " }";
}

namespace {

namespace fs = std::filesystem;

// A private XDG tree: heim/.local/share plus two system data directories.
class XdgKatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
      const char* w = std::getenv(n);
      vorher.emplace_back(n, w ? std::optional<std::string>(w) : std::nullopt);
      unsetenv(n);
    }
    setenv("LANG", "C", 1);
    setenv("XDG_DATA_DIRS", (wurzel + "/sys1:relativ/weg::" + wurzel + "/sys2").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [n, w] : vorher)
      if (w)
        setenv(n.c_str(), w->c_str(), 1);
      else
        unsetenv(n.c_str());
  }

  std::string eintrag(const std::string& ort, const std::string& datei, const std::string& inhalt) {
    const fs::path verzeichnis = fs::path(wurzel) / ort / "applications";
    fs::create_directories(verzeichnis);
    std::ofstream(verzeichnis / datei) << inhalt;
    return (verzeichnis / datei).string();
  }

  std::vector<Eintrag> lies() { return neueXdgQuelle(wurzel + "/heim")->lesen(); }

  Tempordner temp;
  const std::string wurzel = temp.pfad();
  std::vector<std::pair<std::string, std::optional<std::string>>> vorher;
};

constexpr const char* rechner =
    "[Desktop Entry]\nType=Application\nName=Calculator\nName[de]=Rechner\nName[fr]=Calculatrice\nExec=calc\n";

TEST_F(XdgKatalogTest, EintraegeImTerminalSindMarkiert) {
  const std::string vim = eintrag("sys1", "vim.desktop", "[Desktop Entry]\nType=Application\nName=Vim\nExec=vim %F\nTerminal=true\n");
  const std::string gvim = eintrag("sys1", "gvim.desktop", "[Desktop Entry]\nType=Application\nName=GVim\nExec=gvim\nTerminal=false\n");
  EXPECT_EQ(lies(), (std::vector<Eintrag>{{gvim, {"GVim"}, false}, {vim, {"Vim"}, true}}));
}

TEST_F(XdgKatalogTest, NamenEigenerDannNutzerspracheDannDeutsch) {
  const std::string calc = eintrag("sys1", "org.example.Calc.desktop", rechner);
  const std::string galc = eintrag("sys1", "galculator.desktop", "[Desktop Entry]\nType=Application\nName=Galculator\n");
  EXPECT_EQ(lies(), (std::vector<Eintrag>{{galc, {"Galculator"}}, {calc, {"Calculator", "Rechner"}}}));

  setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(lies().at(1).namen, (std::vector<std::string>{"Calculator", "Calculatrice", "Rechner"}));
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(lies().at(1).namen, (std::vector<std::string>{"Calculator", "Rechner"}));
  setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
  EXPECT_EQ(lies().at(1).namen, (std::vector<std::string>{"Calculator", "Calculatrice", "Rechner"}));
}

TEST_F(XdgKatalogTest, GattungUnuebersetztUndDeutschNebenDenNamen) {
  eintrag("sys1", "thunar.desktop",
          "[Desktop Entry]\nType=Application\nName=Thunar File Manager\nName[de]=Thunar-Dateiverwaltung\n"
          "GenericName=File Manager\nGenericName[de]=Dateiverwaltung\nGenericName[fr]=Gestionnaire\n");
  setenv("LANG", "fr_FR.UTF-8", 1);
  auto e = lies();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].namen, (std::vector<std::string>{"Thunar File Manager", "Thunar-Dateiverwaltung"}));
  EXPECT_EQ(e[0].gattungen, (std::vector<std::string>{"File Manager", "Dateiverwaltung"}));
}

TEST_F(XdgKatalogTest, VerborgeneUndKaputteEintraegeFehlen) {
  eintrag("sys1", "nodisplay.desktop", "[Desktop Entry]\nType=Application\nName=Versteckt\nNoDisplay=true\n");
  eintrag("sys1", "hidden.desktop", "[Desktop Entry]\nType=Application\nName=Geloescht\nHidden=true\n");
  eintrag("sys1", "link.desktop", "[Desktop Entry]\nType=Link\nName=Verweis\nURL=https://example.org\n");
  eintrag("sys1", "ohnename.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
  eintrag("sys1", "kaputt.desktop", "das ist keine Schluesseldatei\n\xff\n");
  eintrag("sys1", "andere.desktop", "[Andere Gruppe]\nType=Application\nName=Falsch\n");
  eintrag("sys1", "keine-endung.txt", rechner);
  eintrag("sys1", "GROSS.DESKTOP", rechner);
  fs::create_directories(wurzel + "/sys1/applications/unterordner.desktop");
  eintrag("sys1/applications", "unter.desktop", rechner);  // sys1/applications/applications: not searched
  const std::string sichtbar =
      eintrag("sys1", "sichtbar.desktop", "[Desktop Entry]\nType=Application\nName=Sichtbar\nNoDisplay=false\n");
  EXPECT_EQ(lies(), (std::vector<Eintrag>{{sichtbar, {"Sichtbar"}}}));
}

TEST_F(XdgKatalogTest, FruehereVerzeichnisseVerdeckenGleicheIds) {
  const std::string eigenes = eintrag("heim/.local/share", "calc.desktop",
                                      "[Desktop Entry]\nType=Application\nName=Mein Rechner\n");
  eintrag("sys1", "calc.desktop", rechner);
  eintrag("sys1", "weg.desktop", rechner);
  eintrag("heim/.local/share", "weg.desktop", "[Desktop Entry]\nType=Application\nName=Weg\nHidden=true\n");
  const std::string nur2 = eintrag("sys2", "nur2.desktop", "[Desktop Entry]\nType=Application\nName=Zwei\n");
  const std::string auch2 = eintrag("sys2", "calc2.desktop", rechner);  // another id, same names: kept
  EXPECT_EQ(lies(), (std::vector<Eintrag>{
                        {eigenes, {"Mein Rechner"}}, {auch2, {"Calculator", "Rechner"}}, {nur2, {"Zwei"}}}));
}

TEST_F(XdgKatalogTest, VorgabenUndXdgDataHome) {
  const std::string eigen = eintrag("daten", "e.desktop", "[Desktop Entry]\nType=Application\nName=E\n");
  eintrag("heim/.local/share", "h.desktop", "[Desktop Entry]\nType=Application\nName=H\n");
  setenv("XDG_DATA_HOME", (wurzel + "/daten").c_str(), 1);
  setenv("XDG_DATA_DIRS", (wurzel + "/fehlt").c_str(), 1);
  EXPECT_EQ(lies(), (std::vector<Eintrag>{{eigen, {"E"}}}));

  setenv("XDG_DATA_HOME", "relativ", 1);  // invalid: the default under heim is used
  EXPECT_EQ(lies().size(), 1u);
  EXPECT_EQ(lies().at(0).namen, std::vector<std::string>{"H"});
}

}  // namespace
}  // namespace pelkon
