/*
 * Runs whisper-cli on a recording and turns its raw output into one line of plain words. abschrift
 * finds program and model, starts the child and reads its output to the end, while a Wecker thread
 * holds the same child and ends it at the deadline. What was read then goes through bereinige. A
 * missing piece or a failed start gives an empty optional, whereas too much output or too much
 * time throws, so callers handle both.
 */
#include "voice/abschrift.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/prozess/prozess.h"
#include "protocol/fehler.h"
#include "rules/text.h"

namespace pelkon::stimme {

const std::vector<std::string>& whisperOrte() {
  // The two places of the upstream install, then where Linux packages put programs.
  static const std::vector<std::string> orte = {"/opt/homebrew/bin/whisper-cli", "/usr/local/bin/whisper-cli",
                                                "/usr/bin/whisper-cli"};
  return orte;
}

std::optional<std::string> whisper(const std::vector<std::string>& orte) {
  for (const auto& ort : orte)
    if (ausfuehrbar(ort)) return ort;
  return std::nullopt;
}

std::string sprachmodell(const std::string& heim) { return heim + "/.local/share/kelvaron/modelle/ggml-small-q5_1.bin"; }

std::vector<std::string> whisperArgumente(const std::string& modell, const std::string& ton) {
  // -nt drops the timestamps and -np everything but the result, so the output is just the spoken
  // text, here in German (-l de).
  return {"-m", modell, "-l", "de", "-nt", "-np", "-f", ton};
}

namespace {

// Ends the child once `frist` has passed without `fertig()`; a reader blocked on its output then returns.
class Wecker {
 public:
  Wecker(std::shared_ptr<Kind> kind, std::chrono::milliseconds frist)
      : faden_([this, kind = std::move(kind), frist] {
          std::unique_lock l(schloss_);
          // The predicate makes an early fertig() count even if it came before this wait began,
          // and spurious wakeups don't end the wait.
          if (signal_.wait_for(l, frist, [this] { return fertig_; })) return;
          abgelaufen_ = true;
          l.unlock();
          kind->beende();
        }) {}
  ~Wecker() { fertig(); }
  // Stops the watch; whether the time had run out.
  bool fertig() {
    {
      std::lock_guard l(schloss_);
      fertig_ = true;
    }
    signal_.notify_all();
    // The join comes before abgelaufen_ is read, so the thread's last write is visible without the
    // lock. The destructor calls this again, when joinable() is already false.
    if (faden_.joinable()) faden_.join();
    return abgelaufen_;
  }

 private:
  std::mutex schloss_;
  std::condition_variable signal_;
  bool fertig_ = false;
  bool abgelaufen_ = false;
  // Declared last: the thread starts during construction and uses the mutex, condition and flags
  // above, which must exist by then.
  std::thread faden_;
};

}  // namespace

std::optional<std::string> abschrift(const std::string& ton, const std::string& heim,
                                     const std::vector<std::string>& orte, std::chrono::milliseconds frist) {
  std::string modell = sprachmodell(heim);
  auto programm = whisper(orte);
  if (!programm) return std::nullopt;
  std::error_code egal;
  if (!std::filesystem::exists(modell, egal)) return std::nullopt;

  Aufruf aufruf;
  aufruf.programm = *programm;
  aufruf.argumente = whisperArgumente(modell, ton);
  aufruf.umgebung = umgebung();
  aufruf.eingabeErben = true;
  std::shared_ptr<Kind> kind;
  try {
    kind = Kind::starte(aufruf);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  std::string bytes;
  Wecker wecker(kind, frist);
  try {
    while (auto stueck = kind->lies()) {
      bytes += *stueck;
      // A transcriber that does not stop writing must not fill the memory: it is ended.
      if (bytes.size() > hoechstens) {
        kind->beende();
        kind->warte();
        throw Fehler(zuLang);
      }
    }
  } catch (const std::system_error&) {
    // A broken pipe ends the output like its end would.
  }
  const bool abgelaufen = wecker.fertig();
  kind->warte();
  // Whatever was read before the deadline is dropped, not returned as a partial transcript.
  if (abgelaufen) throw Fehler(zuLangsam);
  return bereinige(text::gueltig(bytes));
}

namespace {

const icu::RegexPattern& anmerkungen() {
  static const std::unique_ptr<icu::RegexPattern> muster = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError stelle{};
    // Each alternative ends at the first closing mark, so nesting isn't followed: "(a (b) c)"
    // leaves " c)". An opening mark without its partner stays in the text.
    std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(R"(\[[^\]]*\]|\([^)]*\)|\*[^*]*\*)"), 0, stelle, status));
    if (U_FAILURE(status)) throw std::runtime_error("Anmerkungsmuster ungültig");
    return p;
  }();
  return *muster;
}

}  // namespace

std::string bereinige(std::string_view roh) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(roh.data(), static_cast<int32_t>(roh.size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(anmerkungen().matcher(u, status));
  icu::UnicodeString ohne = m->replaceAll(icu::UnicodeString(), status);
  if (U_FAILURE(status)) ohne = u;

  std::string ergebnis;
  icu::UnicodeString stueck;
  // Empty pieces add nothing, so " Hallo [Musik]  Welt" becomes "Hallo Welt".
  auto fertig = [&] {
    if (stueck.isEmpty()) return;
    if (!ergebnis.empty()) ergebnis += ' ';
    stueck.toUTF8String(ergebnis);
    stueck.remove();
  };
  // Steps by code point, keeping surrogate pairs whole.
  for (int32_t i = 0; i < ohne.length(); i = ohne.moveIndex32(i, 1)) {
    UChar32 c = ohne.char32At(i);
    if (text::istLeerzeichen(static_cast<char32_t>(c)))
      fertig();
    else
      stueck.append(c);
  }
  // The last word has no blank after it to flush it.
  fertig();
  return ergebnis;
}

}  // namespace pelkon::stimme
