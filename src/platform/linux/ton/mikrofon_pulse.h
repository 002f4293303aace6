#pragma once
// The microphone through the sound server's simple API (PulseAudio, or PipeWire's PulseAudio
// service); the WAV file is written by libsndfile.

#include <atomic>
#include <memory>

#include "platform/mikrofon.h"

namespace pelkon {

class PulseMikrofon : public Mikrofon {
 public:
  // Granted when the sound server is reachable and offers a source to record from. The question
  // runs on a thread of its own, so a slow server keeps no one waiting.
  void frageZugang(std::function<void(bool erlaubt)> antwort) override;
  Grund grund() override { return *grund_; }
  std::shared_ptr<Rekorder> rekorder(const std::string& pfad, const Aufnahmeformat& format) override;

 private:
  // Shared with the question's thread, which may outlive a test's microphone.
  std::shared_ptr<std::atomic<Grund>> grund_ = std::make_shared<std::atomic<Grund>>(Grund::keinServer);
};

}  // namespace pelkon
