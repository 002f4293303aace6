#pragma once
// Voice input behind the bar: microphone access, the recording with its level meter, the
// transcription on a worker and the run it starts. Main thread only, except the transcription.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fenster.h"
#include "platform/mikrofon.h"

namespace pelkon {

class Steuerung;

class Stimme {
 public:
  inline static const std::string verboten =
      "Pelkon darf das Mikrofon nicht benutzen. Das änderst du in den Systemeinstellungen unter Datenschutz, "
      "Mikrofon. Tippen geht trotzdem.";
  // Without a sound server, or with one that has no input device: what is wrong and how to mend it.
  inline static const std::string ohneTondienst =
      "Zum Sprechen fehlt ein Tondienst: Pelkon findet weder PulseAudio noch PipeWire mit pipewire-pulse. "
      "Tippen geht trotzdem.";
  inline static const std::string ohneEingang =
      "Der Tondienst kennt kein Mikrofon. Schließ eines an oder wähle es in den Toneinstellungen als Eingang. "
      "Tippen geht trotzdem.";
  inline static const std::string startetNicht = "Das Mikrofon lässt sich nicht starten.";
  // What speech lacks, named, with where it is expected (the README says how to get it).
  inline static const std::string ohneProgramm =
      "Zum Sprechen fehlt whisper-cli (aus whisper.cpp, erwartet in /usr/local/bin). Tippen geht.";
  inline static const std::string ohneModell =
      "Zum Sprechen fehlt das Sprachmodell ~/.local/share/kelvaron/modelle/ggml-small-q5_1.bin. Tippen geht.";
  inline static const std::string ohneBeides =
      "Zum Sprechen fehlen whisper-cli (aus whisper.cpp, erwartet in /usr/local/bin) und das Sprachmodell "
      "~/.local/share/kelvaron/modelle/ggml-small-q5_1.bin. Tippen geht.";
  inline static const std::string whisperStartetNicht = "whisper-cli lässt sich nicht starten. Tippen geht.";
  inline static const std::string nichtsVerstanden = "Ich habe nichts verstanden.";

  // Where voice input reads and writes; tests put them into a private directory.
  struct Orte {
    std::string ton;                   // the recording file
    std::string heim;                  // the home directory with the speech model
    std::vector<std::string> whisper;  // where whisper-cli may be, in order
  };
  static Orte standardOrte();

  Stimme(Steuerung& steuerung, Mikrofon& mikrofon, Fenstersystem& fs, Orte orte = standardOrte());
  // A transcription still running delivers nothing any more.
  ~Stimme();
  Stimme(const Stimme&) = delete;
  Stimme& operator=(const Stimme&) = delete;

  // Asks for the microphone and, granted while the bar is visible, starts recording.
  void hoerZu();
  // Stops the recording; discards one shorter than 0.4 s, transcribes the rest.
  void hoerAuf();
  // Closing the bar during a recording: stop it and delete the file.
  void verwirf();

  Orte orte;

 private:
  struct Postfach;
  void zugang(bool erlaubt);
  void tick(const std::shared_ptr<Rekorder>& rekorder);
  void abgeschrieben(const std::optional<std::string>& transkript);

  Steuerung& s_;
  Mikrofon& mikrofon_;
  Fenstersystem& fs_;
  std::shared_ptr<Rekorder> aufnahme_;
  // Reaches this object from other threads and from timers only while it lives.
  std::shared_ptr<Postfach> postfach_;
};

}  // namespace pelkon
