#pragma once
// A private sound server for one test: PulseAudio in user mode with a silent null sink whose monitor
// is the default source, so whatever is played into the sink is what every recording hears.

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/prozess/prozess.h"
#include "tempordner.h"

namespace pelkon {

class Tonserver {
 public:
  // The test process itself talks to the server: its XDG_RUNTIME_DIR and HOME point into the
  // private directory while the server lives (libpulse would otherwise leave files in the real ones).
  Tonserver() : laufzeit_(t_.pfad() + "/laufzeit"), heim_(t_.pfad() + "/heim") {
    std::filesystem::create_directories(laufzeit_);
    std::filesystem::create_directories(heim_);
    ::chmod(laufzeit_.c_str(), 0700);
    std::ofstream(t_.pfad() + "/server.pa") << "load-module module-native-protocol-unix\n"
                                               "load-module module-null-sink sink_name=leer rate=16000 channels=1 "
                                               "format=s16le norewinds=1\n"
                                               "set-default-sink leer\n"
                                               "set-default-source leer.monitor\n";
    // No client may start a server of its own behind the test's back.
    std::ofstream(t_.pfad() + "/client.conf") << "autospawn = no\n";
    merke("XDG_RUNTIME_DIR", laufzeit_);
    merke("HOME", heim_);
    merke("PULSE_CLIENTCONFIG", t_.pfad() + "/client.conf");
    merke("PULSE_SERVER", "");

    Aufruf a;
    a.programm = "/usr/bin/pulseaudio";
    a.argumente = {"-n", "-F", t_.pfad() + "/server.pa", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no"};
    a.umgebung = umgebung();
    a.mitEingabe = a.mitAusgabe = false;
    server_ = Kind::starte(a);
    auto bis = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!bereit()) {
      if (server_->vorbei() || std::chrono::steady_clock::now() > bis) throw std::runtime_error("pulseaudio startet nicht");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~Tonserver() {
    server_->beende();
    server_->warte();
    for (auto& [name, wert] : alt_) {
      if (wert)
        ::setenv(name.c_str(), wert->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  Tonserver(const Tonserver&) = delete;
  Tonserver& operator=(const Tonserver&) = delete;

  const std::string& ordner() const { return t_.pfad(); }

  // Plays a WAV file into the sink; returns when it has been played.
  void spiele(const std::string& wav) const { fuehreAus("/usr/bin/paplay", {"--device=leer", wav}); }
  // Takes the sink and with it the only source away: a server without any input device.
  void ohneQuellen() const { fuehreAus("/usr/bin/pactl", {"unload-module", "module-null-sink"}); }
  // A 440 Hz sine of this peak amplitude (full scale 1) as a WAV file.
  std::string sinus(double amplitude, double sekunden) const {
    std::string wav = t_.pfad() + "/sinus.wav";
    fuehreAus("/usr/bin/sox", {"-n", "-r", "16000", "-c", "1", "-b", "16", wav, "synth", std::to_string(sekunden), "sine",
                               "440", "vol", std::to_string(amplitude)});
    return wav;
  }
  // German speech as a WAV file.
  std::string sprache(const std::string& text) const {
    std::string wav = t_.pfad() + "/sprache.wav";
    fuehreAus("/usr/bin/espeak-ng", {"-v", "de", "-w", wav, text});
    return wav;
  }

 private:
  void merke(const std::string& name, const std::string& wert) {
    const char* alt = ::getenv(name.c_str());
    alt_.emplace_back(name, alt ? std::optional<std::string>(alt) : std::nullopt);
    if (wert.empty())
      ::unsetenv(name.c_str());
    else
      ::setenv(name.c_str(), wert.c_str(), 1);
  }
  bool bereit() const { return std::filesystem::exists(laufzeit_ + "/pulse/native") && fuehreAus("/usr/bin/pactl", {"info"}, false); }
  static bool fuehreAus(const std::string& programm, std::vector<std::string> argumente, bool muss = true) {
    Aufruf a;
    a.programm = programm;
    a.argumente = std::move(argumente);
    a.umgebung = umgebung();
    a.mitEingabe = a.mitAusgabe = false;
    int status = Kind::starte(a)->warte();
    bool gut = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (muss && !gut) throw std::runtime_error(programm + " schlug fehl");
    return gut;
  }

  Tempordner t_;
  std::string laufzeit_, heim_;
  std::vector<std::pair<std::string, std::optional<std::string>>> alt_;
  std::shared_ptr<Kind> server_;
};

}  // namespace pelkon
