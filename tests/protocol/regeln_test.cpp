#include "protocol/regeln.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "protocol/lies.h"
#include "rules/text.h"

namespace pelkon {
namespace {

std::vector<std::string> zeilen(std::string_view text = regelnMac) {
  std::vector<std::string> z;
  size_t anfang = 0;
  for (size_t i; (i = text.find('\n', anfang)) != std::string_view::npos; anfang = i + 1)
    z.emplace_back(text.substr(anfang, i - anfang));
  z.emplace_back(text.substr(anfang));
  return z;
}

TEST(Regeln, HatGenauDieVereinbarteGroesse) {
  EXPECT_EQ(regelnMac.size(), 2694u);
  for (std::string_view r : {regelnMac, regelnLinux}) {
    EXPECT_EQ(std::count(r.begin(), r.end(), '\n'), 18);
    EXPECT_NE(r.back(), '\n');
    EXPECT_TRUE(text::gueltigesUtf8(r));
    EXPECT_EQ(r.find('\r'), std::string_view::npos);
  }
}

// The contract this build sends, against the agreed bytes (the file has no line feed at its end).
TEST(Regeln, AufLinuxWortgetreuWieVereinbart) {
  std::ifstream datei(std::string(PELKON_QUELLE) + "/tests/protocol/regeln_linux.txt", std::ios::binary);
  ASSERT_TRUE(datei);
  const std::string vereinbart((std::istreambuf_iterator<char>(datei)), std::istreambuf_iterator<char>());
  EXPECT_EQ(regelnLinux, vereinbart);
}

// On Linux the model is told what it steers, with a menu, a key and a program of this platform; with those
// words put back, the contract is the Mac's byte for byte.
TEST(Regeln, AufLinuxNurDieWorteDerPlattform) {
#ifndef __APPLE__
  EXPECT_EQ(regeln, regelnLinux);
  EXPECT_EQ(programmeUeberschrift, "PROGRAMME AUF DIESEM RECHNER: ");
#endif
  EXPECT_EQ(regelnLinux.find("Mac"), std::string_view::npos);
  const std::pair<std::string, std::string> worte[] = {
      {"einen Linux-Rechner", "einen Mac"},
      {R"("Datei > Neu")", R"("Ablage > Neu")"},
      {R"("ctrl+n")", R"("cmd+n")"},
      {"aktives Programm ist nicht der Texteditor", "aktives Programm ist nicht Notizen"},
      {R"("text":"Text Editor")", R"("text":"Notes")"},
      {"Danach, der Texteditor ist vorne", "Danach, Notizen ist vorne"},
      {"„Neues Dokument“", "„Neue Notiz“"},
  };
  std::string zurueck(regelnLinux);
  for (const auto& [linux, mac] : worte) {
    const auto stelle = zurueck.find(linux);
    ASSERT_NE(stelle, std::string::npos) << linux;
    EXPECT_EQ(zurueck.find(linux, stelle + 1), std::string::npos) << linux;
    zurueck.replace(stelle, linux.size(), mac);
  }
  EXPECT_EQ(zurueck, regelnMac);
  EXPECT_EQ(zeilen(regelnLinux)[0], "Du steuerst einen Linux-Rechner für den Nutzer, Schritt für Schritt. Antworte nur "
                                    "mit JSON: {\"aktionen\":[…]}. Aktionen:");
}

TEST(Regeln, ZeilenWortgetreu) {
  auto z = zeilen();
  ASSERT_EQ(z.size(), 19u);
  EXPECT_EQ(z[0], "Du steuerst einen Mac für den Nutzer, Schritt für Schritt. Antworte nur mit JSON: "
                  "{\"aktionen\":[…]}. Aktionen:");
  EXPECT_EQ(z[2], "{\"typ\":\"adresse\",\"text\":\"https://…\"} Webseite öffnen. Websuche: "
                  "https://www.google.com/search?q=… , YouTube: https://www.youtube.com/results?search_query=… , "
                  "Karte: https://www.google.com/maps/search/…");
  EXPECT_EQ(z[7], "{\"typ\":\"scrollen\",\"text\":\"unten\"} oder \"oben\"");
  EXPECT_EQ(z[12], "Beispiele:");
  EXPECT_EQ(z[13], "Ziel „such auf youtube nach gitarre stimmen“ → {\"aktionen\":[{\"typ\":\"adresse\",\"text\":"
                   "\"https://www.youtube.com/results?search_query=gitarre+stimmen\"},{\"typ\":\"fertig\",\"text\":"
                   "\"Die Suche ist offen.\"}]}");
  EXPECT_EQ(z[15], "Danach, Notizen ist vorne, Liste enthält „12 Knopf „Neue Notiz““ → {\"aktionen\":[{\"typ\":"
                   "\"klick\",\"id\":12},{\"typ\":\"tippen\",\"text\":\"Milch kaufen\"},{\"typ\":\"fertig\",\"text\":"
                   "\"Die Notiz ist angelegt.\"}]}");
  EXPECT_EQ(z[18], "Ziel „wo stelle ich die schriftgröße ein?“, Liste enthält „31 Menüknopf „Schriftgröße““ → "
                   "{\"aktionen\":[{\"typ\":\"zeigen\",\"id\":31,\"text\":\"Hier stellst du die Schriftgröße ein.\"}]}");
}

// The examples teach the reply format, so each must parse into exactly what it shows.
TEST(Regeln, BeispieleSindLesbareAntworten) {
  for (std::string_view r : {regelnMac, regelnLinux}) {
  auto z = zeilen(r);
  auto beispiel = [&](size_t zeile) {
    auto pfeil = z[zeile].find("→");
    return lies(z[zeile].substr(pfeil));
  };
  auto a = beispiel(13);
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, (std::vector<Aktion>{{"adresse", "https://www.youtube.com/results?search_query=gitarre+stimmen", 0, false},
                                     {"fertig", "Die Suche ist offen.", 0, false}}));
  a = beispiel(16);
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, (std::vector<Aktion>{{"tippen", "12*5", 0, true}}));
  for (size_t zeile = 13; zeile < 19; ++zeile) EXPECT_TRUE(beispiel(zeile)) << zeile;
  }
  EXPECT_EQ((*lies(zeilen(regelnLinux)[14].substr(zeilen(regelnLinux)[14].find("→"))))[0].text, "Text Editor");
}

}  // namespace
}  // namespace pelkon
