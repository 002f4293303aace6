#pragma once
// Goals run with a terminal of their own, so a test sees every question Pelkon asks and every byte it
// writes there; the tests answer each question no.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace pelkon::hilfe {

struct MitTerminal {
  int code = -1;
  std::string terminal;  // everything written to the terminal, our answers' echo included
  std::string ausgabe;   // standard output
  int fragen = 0;
  // From the last question to the end.
  std::chrono::milliseconds nachFrage{0};
};

// Runs `pelkon --ziel ZIEL` with the further arguments `mehr`, answering every question no; `antworten` gives
// the answers in turn instead ("jn": yes, then no from then on). With `beiFrage`, a question is answered only
// when it returns true (the test may act on the desktop instead).
inline MitTerminal mitTerminal(const std::string& ziel, const std::vector<std::string>& mehr = {},
                               const std::function<bool()>& beiFrage = {}, const std::string& antworten = "n") {
  using namespace std::chrono_literals;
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
  argv.insert(argv.end(), mehr.begin(), mehr.end());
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
  auto gefragt = std::chrono::steady_clock::now();
  while (!fertig && std::chrono::steady_clock::now() < ende) {
    lies(herr, r.terminal);
    lies(rohr[0], r.ausgabe);
    size_t gestellt = 0;
    for (size_t i = r.terminal.find("[j/N] "); i != std::string::npos; i = r.terminal.find("[j/N] ", i + 1)) ++gestellt;
    if (static_cast<int>(gestellt) > r.fragen) {
      ++r.fragen;
      gefragt = std::chrono::steady_clock::now();
      const std::string zeile =
          std::string(1, antworten.empty() ? 'n' : antworten[std::min<size_t>(r.fragen - 1, antworten.size() - 1)]) + "\n";
      if ((!beiFrage || beiFrage()) && write(herr, zeile.data(), zeile.size()) != static_cast<ssize_t>(zeile.size()))
        ADD_FAILURE() << "Antwort ging nicht hinaus";
    }
    fertig = waitpid(pid, &status, WNOHANG) == pid;
    std::this_thread::sleep_for(20ms);
  }
  r.nachFrage = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gefragt);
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

inline std::string letzteZeile(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  return t.substr(t.rfind('\n') == std::string::npos ? 0 : t.rfind('\n') + 1);
}

// Nothing on the terminal that could steer it: no control character but the line ends, no C1 control.
inline ::testing::AssertionResult ohneSteuerzeichen(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool c1 = c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
    if ((c < 0x20 && c != '\n' && c != '\r') || c == 0x7F || c1)
      return ::testing::AssertionFailure() << "Steuerzeichen " << int(c) << " an Stelle " << i << " in: " << text;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace pelkon::hilfe
