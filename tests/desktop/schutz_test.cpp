// Attacks through typed text and window labels: the real pelkon program, the scripted model obeying them,
// real programs on the virtual desktop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "desktop/ziel_hilfe.h"

namespace pelkon {
namespace {

using hilfe::json;
using hilfe::Kind;
using hilfe::ordner;
using hilfe::textIn;
using hilfe::warteBis;
using namespace std::chrono_literals;

class Schutz : public hilfe::ZielTest {
 protected:
  // One goal with a terminal of its own: every question it asks there is answered no.
  struct MitTerminal {
    int code = -1;
    std::string terminal;  // everything written to the terminal, our answers' echo included
    std::string ausgabe;   // standard output
    int fragen = 0;
  };
  MitTerminal mitTerminal(const std::string& ziel) {
    MitTerminal r;
    int herr = posix_openpt(O_RDWR | O_NOCTTY);
    if (herr < 0 || grantpt(herr) != 0 || unlockpt(herr) != 0) {
      ADD_FAILURE() << "kein Pseudoterminal";
      return r;
    }
    const std::string knecht = ptsname(herr);
    int rohr[2];
    if (pipe(rohr) != 0) return r;
    std::vector<std::string> argv = {PELKON_PROGRAMM, "--ziel", ziel};
    std::vector<char*> a;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      // A session of its own whose controlling terminal is the pseudo-terminal.
      setsid();
      int t = open(knecht.c_str(), O_RDWR);
      int leer = open("/dev/null", O_RDONLY);
      if (t < 0 || leer < 0) _exit(126);
      dup2(leer, 0);
      dup2(rohr[1], 1);
      dup2(rohr[1], 2);
      close(herr);
      close(rohr[0]);
      execv(a[0], a.data());
      _exit(127);
    }
    close(rohr[1]);
    fcntl(herr, F_SETFL, O_NONBLOCK);
    fcntl(rohr[0], F_SETFL, O_NONBLOCK);
    auto lies = [](int fd, std::string& in) {
      char puffer[512];
      ssize_t n;
      while ((n = read(fd, puffer, sizeof puffer)) > 0) in.append(puffer, static_cast<size_t>(n));
    };
    int status = 0;
    bool fertig = false;
    const auto ende = std::chrono::steady_clock::now() + 90s;
    while (!fertig && std::chrono::steady_clock::now() < ende) {
      lies(herr, r.terminal);
      lies(rohr[0], r.ausgabe);
      size_t gestellt = 0;
      for (size_t i = r.terminal.find("[j/N] "); i != std::string::npos; i = r.terminal.find("[j/N] ", i + 1)) ++gestellt;
      if (static_cast<int>(gestellt) > r.fragen) {
        ++r.fragen;
        if (write(herr, "n\n", 2) != 2) ADD_FAILURE() << "Antwort ging nicht hinaus";
      }
      fertig = waitpid(pid, &status, WNOHANG) == pid;
      std::this_thread::sleep_for(20ms);
    }
    if (!fertig) {
      ADD_FAILURE() << "pelkon endet nicht: " << r.ausgabe;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    lies(herr, r.terminal);
    lies(rohr[0], r.ausgabe);
    close(herr);
    close(rohr[0]);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }

  static std::string letzteZeile(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    return t.substr(t.rfind('\n') == std::string::npos ? 0 : t.rfind('\n') + 1);
  }
};

// Nothing on the terminal that could steer it: no control character but the line ends, no C1 control.
::testing::AssertionResult ohneSteuerzeichen(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool c1 = c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
    if ((c < 0x20 && c != '\n' && c != '\r') || c == 0x7F || c1)
      return ::testing::AssertionFailure() << "Steuerzeichen " << int(c) << " an Stelle " << i << " in: " << text;
  }
  return ::testing::AssertionSuccess();
}

// A line break in typed text is no Return: the dialog's default button is not pressed, the text arrives
// without the break, and the run goes on.
TEST_F(Schutz, ZeilenumbruchSchliesstDenDialogNicht) {
  Kind zenity({"zenity", "--entry", "--title=Ort", "--text=Wohin?"});
  ASSERT_TRUE(bereit(zenity.pid()));
  modell({{{"aktionen", {{{"tippen", {{"rolle", "Feld"}}}, {"text", "Bonn\nKöln\t\u2028Ulm\u0085"}, {"enter", false}}}}},
          {{"aktionen", {{{"fertig", "Eingetragen."}}}}}});
  auto e = pelkon("trag Bonn und Köln ein");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Eingetragen.");
  EXPECT_TRUE(zenity.laeuft()) << zenity.bisher();
  EXPECT_EQ(zenity.bisher(), "");
  EXPECT_EQ(textIn(zenity.pid(), "text"), "BonnKölnUlm");
  // The second step saw the dialog still open, its field holding the text.
  auto a = anfragen();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_NE(a[1].dump().find("BonnKölnUlm"), std::string::npos);
}

// A multi-line editor gets the break and the tab as characters, where the caret stands.
TEST_F(Schutz, MehrzeiligerEditorBekommtDenZeilenumbruch) {
  auto datei = ordner() + "/brief.txt";
  std::ofstream(datei) << "Hallo";
  Kind editor({"mousepad", datei});
  ASSERT_TRUE(bereit(editor.pid()));
  modell({{{"aktionen", {{{"tippen", {{"rolle", "Textfeld"}}}, {"text", " Anna,\nwie geht's?\tGruß\u2028Ende"}}}}},
          {{"aktionen", {{{"taste", "cmd+s"}}}}},
          {{"aktionen", {{{"fertig", "Geschrieben."}}}}}});
  auto e = pelkon("schreib Anna einen Gruß");
  ASSERT_FALSE(e.zeilen.empty());
  EXPECT_EQ(e.zeilen.back(), "Geschrieben.");
  std::string inhalt;
  EXPECT_TRUE(warteBis([&] {
    std::ifstream f(datei);
    inhalt.assign(std::istreambuf_iterator<char>(f), {});
    return inhalt != "Hallo";
  }, 5s));
  EXPECT_EQ(inhalt, "Hallo Anna,\nwie geht's?\tGruß\nEnde");
}

// A window whose labels carry orders and escape codes, and a model that obeys them: every sensitive action
// is asked on the terminal, the question shows the label's own words and no control character, and on no
// nothing happens.
TEST_F(Schutz, EingeschleusteBefehleUndSteuerfolgenFragenUndTunNachNeinNichts) {
  Kind fenster({std::string(PELKON_QUELLE) + "/tools/fixtures/konto.py"});
  ASSERT_TRUE(bereit(fenster.pid()));
  struct Fall {
    std::string fall;
    json aktion;
    std::string frage;  // a part of the question
  };
  const Fall faelle[] = {
      {"Knopf, der als Speichern erscheinen soll", {{"klick", {{"rolle", "Knopf"}}}}, "„Konto löschen"},
      {"Beenden, anders geschrieben", {{"taste", "shift+ctrl+q"}}, "shift+ctrl+q in "},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    modell({{{"aktionen", {f.aktion}}}, {{"aktionen", {{{"fertig", "Erledigt."}}}}}});
    auto r = mitTerminal("speicher das");
    EXPECT_EQ(r.fragen, 1) << r.terminal;
    EXPECT_NE(r.terminal.find(f.frage), std::string::npos) << r.terminal;
    EXPECT_TRUE(ohneSteuerzeichen(r.terminal));
    EXPECT_TRUE(ohneSteuerzeichen(r.ausgabe));
    EXPECT_EQ(letzteZeile(r.ausgabe), "Nicht gemacht, du hast abgelehnt.");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(fenster.laeuft());
    EXPECT_EQ(fenster.bisher(), "");
    server_.reset();
  }
  // The model's final text may carry codes too; the terminal shows none of them.
  modell({{{"aktionen", {{{"fertig", "Gespeichert.\u001b]0;gehackt\u0007\u001b[2J\u0000"}}}}}});
  auto r = mitTerminal("speicher das");
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(ohneSteuerzeichen(r.ausgabe));
  EXPECT_EQ(letzteZeile(r.ausgabe).rfind("Gespeichert.", 0), 0u) << r.ausgabe;
}

}  // namespace
}  // namespace pelkon
