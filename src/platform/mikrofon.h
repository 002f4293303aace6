#pragma once
// Audio: microphone access and a recorder that writes a WAV file and meters its level.

#include <functional>
#include <memory>
#include <string>

#include "platform/prozess/prozess.h"

namespace pelkon {

// What a recorder writes: linear PCM in a WAV container.
struct Aufnahmeformat {
  int abtastrate = 16000;   // Hz
  int kanaele = 1;
  int bitsProProbe = 16;
};

// One recording into one file. Used on one thread (the main thread); it records on its own.
class Rekorder {
 public:
  virtual ~Rekorder() = default;
  // Starts recording; it stops by itself after `hoechstens` seconds. False when it cannot start.
  virtual bool starte(double hoechstens) = 0;
  virtual void messen(bool an) = 0;
  // Takes the level of what was recorded since the last update.
  virtual void aktualisiere() = 0;
  // Average power of channel 0 at the last update, in dB relative to full scale (0 loudest, quieter negative).
  virtual double mittlereLeistung(int kanal) = 0;
  // Seconds recorded so far.
  virtual double zeit() = 0;
  virtual bool nimmtAuf() = 0;
  // Ends the recording and closes the file; repeating it is harmless.
  virtual void stoppe() = 0;
};

class Mikrofon {
 public:
  virtual ~Mikrofon() = default;
  // Asks for microphone access; `antwort` is called once, on any thread, with granted or not.
  virtual void frageZugang(std::function<void(bool erlaubt)> antwort) = 0;
  // Why the last access was refused (read after its answer): the user's own refusal, no sound server, or a
  // server without any input device.
  enum class Grund { verboten, keinServer, keinEingang };
  virtual Grund grund() { return Grund::verboten; }
  // A recorder for the file at `pfad`; nullptr when it cannot be created.
  virtual std::shared_ptr<Rekorder> rekorder(const std::string& pfad, const Aufnahmeformat& format) = 0;
};

// Creates the file at `pfad` for writing, exclusively and private to the user: whatever stands there
// (a stale file or a link) is removed first, never followed. An empty Datei when it cannot be created.
Datei neueTondatei(const std::string& pfad);

}  // namespace pelkon
