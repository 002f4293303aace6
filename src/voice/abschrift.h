#pragma once
// Transcription of a recording by the outside program whisper-cli, and the cleanup of its output.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelkon::stimme {

// Where whisper-cli may be installed, in the order tried.
const std::vector<std::string>& whisperOrte();
// The first of `orte` that is an executable file.
std::optional<std::string> whisper(const std::vector<std::string>& orte);
// heim + "/.local/share/kelvaron/modelle/ggml-small-q5_1.bin"
std::string sprachmodell(const std::string& heim);
// The arguments after the program path.
std::vector<std::string> whisperArgumente(const std::string& modell, const std::string& ton);

// At most this much output is read from whisper-cli, far more than a minute of speech gives.
inline constexpr size_t hoechstens = 1 << 20;
inline const std::string zuLang =
    "Whisper hörte nicht auf zu schreiben und wurde beendet. Sprich noch einmal kürzer, oder tippe.";

// A minute of speech takes whisper-cli well under this even on a slow machine; one that takes longer hangs.
inline constexpr std::chrono::seconds hoechstensDauer{300};
inline const std::string zuLangsam = "Whisper brauchte zu lange und wurde beendet. Sprich noch einmal, oder tippe.";

// The cleaned transcript of the recording at `ton`, possibly empty; nothing when whisper-cli or the
// speech model is missing or whisper-cli cannot be started. Blocks until whisper-cli has exited. Throws
// Fehler with `zuLang` when whisper-cli writes more than `hoechstens` bytes, and with `zuLangsam` when it
// has not finished after `frist`; it is ended then.
std::optional<std::string> abschrift(const std::string& ton, const std::string& heim,
                                     const std::vector<std::string>& orte = whisperOrte(),
                                     std::chrono::milliseconds frist = hoechstensDauer);

// Drops bracketed, parenthesised and asterisk-enclosed stretches (across lines too), then joins the
// remaining words with single blanks.
std::string bereinige(std::string_view roh);

}  // namespace pelkon::stimme
