// Which programs count as messaging programs and browsers, where Return is asked about first.

#include "run/bote.h"

#include <gtest/gtest.h>

namespace pelkon {
namespace {

Bild bildVon(const std::string& name, std::vector<std::string> arten = {}) {
  Bild b(name, "", {}, {}, 1);
  b.namen = {name};
  b.arten = std::move(arten);
  return b;
}

// One real program for each name in the pattern, so that a name dropped from it shows.
TEST(Bote, JederNameDesMustersTrifftSeinProgramm) {
  const char* const programme[] = {
      "Nachrichten",      "Messages",    "WhatsApp",     "Discord",     "Slack",       "Microsoft Teams",
      "Telegram Desktop", "Signal",      "Mail",         "Outlook",     "Messenger",   "ChatGPT",
      "Safari",           "Google Chrome", "Firefox ESR", "Microsoft Edge", "Brave",    "Arc",
      "Opera",            "Vivaldi",     "Zen",          "HexChat",     "KVIrc",       "Chromium",
      "Pidgin",           "Thunderbird", "Evolution",    "Geary",       "Konversation", "Quassel IRC",
      "Polari",           "Fractal",     "Gajim",        "Jami",        "Linphone",    "Skype",
      "Zoom",             "Epiphany",    "Falkon",       "Konqueror",   "Midori",      "LibreWolf",
      "qutebrowser",      "SeaMonkey",   "Tor Browser",
  };
  std::string_view rest = botenMuster;
  size_t namen = 0;
  while (!rest.empty()) {
    ++namen;
    rest.remove_prefix(std::min(rest.size(), rest.find('|') == std::string_view::npos ? rest.size() : rest.find('|') + 1));
  }
  EXPECT_EQ(std::size(programme), namen) << "one program for each name of the pattern";
  for (const char* p : programme) EXPECT_TRUE(istBote(bildVon(p))) << p;
  for (const char* p : {"Texteditor", "Mousepad", "Galculator", "Rechner", "LibreOffice Calc", "Dateien"})
    EXPECT_FALSE(istBote(bildVon(p))) << p;
}

// A chat client or browser is one whatever its name, by what its desktop entry says it is.
TEST(Bote, DieArtDesEintragsGiltWieDerName) {
  for (const char* art : {"Chat", "InstantMessaging", "IRCClient", "Email", "Telephony", "VideoConference", "WebBrowser"})
    EXPECT_TRUE(istBote(bildVon("Werkzeug", {"Network", art}))) << art;
  EXPECT_FALSE(istBote(bildVon("Werkzeug", {"Network", "FileTransfer", "Utility"})));
  EXPECT_FALSE(istBote(bildVon("Werkzeug", {"chat"})));  // the categories are case-sensitive
}

}  // namespace
}  // namespace pelkon
