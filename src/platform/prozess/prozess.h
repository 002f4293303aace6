#pragma once
// A child process with pipes to its standard input and output, in a process group of its own.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelkon {

// An owned file descriptor; closed when it goes away.
class Datei {
 public:
  Datei() = default;
  explicit Datei(int fd) : fd_(fd) {}
  ~Datei() { schliesse(); }
  Datei(Datei&& andere) noexcept : fd_(andere.gib()) {}
  Datei& operator=(Datei&& andere) noexcept;
  Datei(const Datei&) = delete;
  Datei& operator=(const Datei&) = delete;

  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int gib() {
    int f = fd_;
    fd_ = -1;
    return f;
  }
  void schliesse();

 private:
  int fd_ = -1;
};

// What to start: the argument vector is passed exactly, empty arguments included.
struct Aufruf {
  std::string programm;                 // path of the executable
  std::vector<std::string> argumente;   // after the program path
  std::vector<std::string> umgebung;    // "NAME=wert" entries, the whole environment of the child
  std::string verzeichnis;              // working directory; empty: the parent's
  bool mitEingabe = true;               // a pipe to standard input (else /dev/null)
  bool eingabeErben = false;            // standard input shared with this process (overrides mitEingabe)
  bool mitAusgabe = true;               // a pipe from standard output (else /dev/null)
};

// Whether `pfad` is a regular file this user may execute.
bool ausfuehrbar(const std::string& pfad);
// This process's environment as "NAME=wert" entries.
std::vector<std::string> umgebung();
// Sets NAME in `eintraege`, replacing an entry already there.
void setze(std::vector<std::string>& eintraege, std::string_view name, std::string_view wert);
// The user's temporary directory: $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp.
std::string tempVerzeichnis();

class Kind {
 public:
  // Starts the child; throws std::system_error with the system's description when that fails.
  static std::shared_ptr<Kind> starte(const Aufruf& aufruf);
  // Ends the child (as beende()); never waits.
  ~Kind();
  Kind(const Kind&) = delete;
  Kind& operator=(const Kind&) = delete;

  int pid() const { return pid_; }

  // Writes all bytes to the child's standard input; throws std::system_error (EPIPE when it has gone).
  void schreibe(std::string_view bytes);
  // Closes the child's standard input, so it sees the end of its input.
  void schliesseEingabe();
  // Blocks until output is available; returns it, or nothing at the end of the output or after beende().
  std::optional<std::string> lies();
  // Polite termination of the whole group; the group is killed when still there after `frist`. Returns at once;
  // a reader blocked in lies() returns. Repeating it is harmless.
  void beende(std::chrono::milliseconds frist = std::chrono::seconds(2));
  // Blocks until the child has exited and been reaped; its wait status.
  int warte();
  // Whether it has exited and been reaped.
  bool vorbei() const;

  // Ends every child still running in this process and reaps them: politely, then by force after `frist`.
  // For the program's own exit.
  static void beendeAlle(std::chrono::milliseconds frist);

  struct Zustand;

 private:
  Kind() = default;
  int pid_ = -1;
  Datei rein_, raus_;
  Datei weckLesen_, weckSchreiben_;  // wakes a blocked reader on beende()
  std::shared_ptr<Zustand> zustand_;
};

}  // namespace pelkon
