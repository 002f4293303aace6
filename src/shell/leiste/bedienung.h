#pragma once
// What the bar's controls ask of the controller: one call per user action, on the main thread.

namespace pelkon::leiste {

class Bedienung {
 public:
  virtual ~Bedienung() = default;
  virtual void mikro() = 0;       // the microphone button
  virtual void start() = 0;       // Return in the goal field
  virtual void stopp() = 0;       // the stop button
  virtual void zu() = 0;          // the close button
  virtual void esc() = 0;         // Esc while the bar has the keyboard
  virtual void antwort(bool ja) = 0;
  virtual void rechtHolen() = 0;  // the permission row's button
};

}  // namespace pelkon::leiste
