#include "rules/gesperrt.h"

#include <gtest/gtest.h>

namespace pelkon {
namespace {

TEST(Gesperrt, DieSechsundzwanzigTeileInIhrerOrdnung) {
  const auto& g = gesperrt();
  ASSERT_EQ(g.size(), 26u);
  EXPECT_EQ(g.front(), "passw");
  EXPECT_EQ(g[1], "schlüsselbund");
  EXPECT_EQ(g[7], "terminal");
  EXPECT_EQ(g[14], "systemeinstellungen");
  EXPECT_EQ(g[20], "pelkon");
  EXPECT_EQ(g.back(), "automator");
  // Pinned as a whole: a typo in any fragment would let that kind of program through.
  EXPECT_EQ(g, (std::vector<std::string>{"passw", "schlüsselbund", "keychain", "bitwarden", "lastpass", "keepass",
                                         "dashlane", "terminal", "iterm", "kitty", "warp", "ghostty", "alacritty",
                                         "wezterm", "systemeinstellungen", "system settings", "banking", "wallet",
                                         "claude", "kelvaron", "pelkon", "codex", "antigravity", "skripteditor",
                                         "script editor", "automator"}));
}

TEST(Gesperrt, NamenMitEinemTeilSindGesperrt) {
  for (const char* name : {"Terminal", "iTerm2", "Bitwarden", "1Password", "Systemeinstellungen", "Schlüsselbundverwaltung",
                           "Schlu\u0308sselbundverwaltung", "Cloudwarp Notes", "My Wallet", "PELKON", "Pelkon", "pElKoN",
                           "KeePassXC", "Claude", "System Settings", "Script Editor"})
    EXPECT_TRUE(istGesperrt(name)) << name;
}

TEST(Gesperrt, LinuxProgrammeDerselbenArt) {
  for (const char* name : {"Konsole", "XTerm", "UXTerm", "Rxvt Color Unicode Terminal", "urxvt", "Tilix", "Terminator",
                           "Terminology", "Guake Terminal", "Yakuake", "Sakura", "gnome-control-center", "mate-control-center",
                           "Seahorse", "gnome-keyring-daemon", "KWalletManager", "Kleopatra", "KGpg", "systemsettings",
                           "xfce4-settings-manager", "lxqt-config", "Passwörter und Verschlüsselung", "KDE-Passwortspeicher",
                           "Einstellungen", " settings\t", "SETTINGS", "Settings Manager", "Console", "kgx", "Foot",
                           "Foot Client", "st", "Secrets", "Steuerzentrale", "Control Center", "Cool Retro Term"})
    EXPECT_TRUE(istGesperrt(name)) << name;
  EXPECT_TRUE(istGesperrt("cool-retro-term"));
}

// More of Debian's terminals, password stores, key managers and password prompts, by the names their desktop
// entries, windows and processes carry.
TEST(Gesperrt, WeitereTerminalsUndSchluesselverwalter) {
  for (const char* name : {"Tilda", "tilda", "Zutty", "zutty", "mlterm", "stterm", "st-256color", "QtPass", "qtpass",
                           "GNU Privacy Assistant", "gpa", "Eterm", "pterm", "PuTTY", "Termit", "termit", "xgterm",
                           "yeahconsole", "Gringotts", "Revelation", "Nitrokey App", "YubiKey Manager", "ykman-gui",
                           "Yubico Authenticator", "pinentry-gtk-2", "pinentry-qt", "ksshaskpass", "ssh-askpass",
                           "polkit-gnome-authentication-agent-1", "lxpolkit"})
    EXPECT_TRUE(istGesperrt(name)) << name;
  for (const char* name : {"Mathilda", "Determine", "Intermittent", "Gpaint", "Revelations Reader", "Stempel"})
    EXPECT_FALSE(istGesperrt(name)) << name;
}

// A name is blocked by what it reads as: full-width letters, invisible characters, a dotted capital I.
TEST(Gesperrt, GeleseneSchreibweisen) {
  for (const char* name : {"\uFF34\uFF45\uFF52\uFF4D\uFF49\uFF4E\uFF41\uFF4C", "Kee\u00ADPass", "Bit\u200Bwarden",
                           "\u0130Term2", "Ti\u200Dlda", "Pel\uFEFFkon"})
    EXPECT_TRUE(istGesperrt(name)) << name;
  for (const char* name : {"\uFF2D\uFF4F\uFF55\uFF53\uFF45\uFF50\uFF41\uFF44", "Gal\u00ADculator", "Mathi\u200Blda"})
    EXPECT_FALSE(istGesperrt(name)) << name;
}

TEST(Gesperrt, HarmloseNamenBleibenFrei) {
  for (const char* name : {"", "Mousepad", "Galculator", "Firefox ESR", "Rechner", "Texteditor", "Mousepad-Einstellungen",
                           "Network Settings Helper", "Stellwerk", "Football Manager", "Consoleur", "Terminplaner", "Notizen"})
    EXPECT_FALSE(istGesperrt(name)) << name;
}

TEST(Gesperrt, JederNameEinesProgrammsZaehlt) {
  EXPECT_FALSE(istGesperrt(Programm{1, "Mousepad", {"mousepad", "org.xfce.mousepad"}}));
  EXPECT_TRUE(istGesperrt(Programm{1, "Konsole", {}}));
  EXPECT_TRUE(istGesperrt(Programm{1, "Werkzeug", {"werkzeug", "gnome-terminal-server"}}));
  EXPECT_TRUE(istGesperrt(Programm{1, "", {"kitty"}}));
  EXPECT_FALSE(istGesperrt(Programm{}));
  EXPECT_TRUE(istGesperrt(std::vector<std::string>{"a", "b", "Bitwarden"}));
  EXPECT_FALSE(istGesperrt(std::vector<std::string>{}));
}

}  // namespace
}  // namespace pelkon
