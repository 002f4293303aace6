#pragma once
// The microphone through the sound server's simple API (PulseAudio, or PipeWire's PulseAudio
// service); the WAV file is written by libsndfile.

#include "platform/mikrofon.h"

namespace pelkon {

class PulseMikrofon : public Mikrofon {
 public:
  // Granted when the sound server is reachable and offers a source to record from. The question
  // runs on a thread of its own, so a slow server keeps no one waiting.
  void frageZugang(std::function<void(bool erlaubt)> antwort) override;
  std::shared_ptr<Rekorder> rekorder(const std::string& pfad, const Aufnahmeformat& format) override;
};

}  // namespace pelkon
