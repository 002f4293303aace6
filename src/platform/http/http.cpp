/*
 * Sends one JSON POST over libcurl's multi interface, so that another thread can end it through an
 * Abbruch. post drives the transfer in its own loop while sammle gathers the body up to a limit.
 * The Abbruch shares a flag and a wake-up callback with that loop, both guarded by its mutex. The
 * flag is not reset, so later requests given the same Abbruch end at once.
 */
#include "platform/http/http.h"

#include <curl/curl.h>

#include <memory>
#include <stdexcept>

namespace pelkon {

namespace {

struct CurlLoeschen {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_slist* s) const { curl_slist_free_all(s); }
};

// CURL and CURLM are the same type to the compiler.
struct MultiLoeschen {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

struct Sammler {
  Antwort& a;
  std::size_t hoechstens;
};

size_t sammle(char* daten, size_t groesse, size_t anzahl, void* ziel) {
  auto& s = *static_cast<Sammler*>(ziel);
  const size_t n = groesse * anzahl;
  // A peer that never stops sending must not take all memory: returning less ends the transfer.
  if (s.a.body.size() + n > s.hoechstens) {
    // The block is dropped whole: with a limit of 10 and 8 bytes held, 3 more leave the body at 8,
    // while 2 more would fit.
    s.a.zuGross = true;
    return 0;
  }
  s.a.body.append(daten, n);
  return n;
}

}  // namespace

void Abbruch::ausloesen() {
  std::lock_guard l(m_);
  aus_ = true;
  // Called under the lock, so post cannot unregister the callback and free the multi handle while
  // the wake-up runs.
  if (wecker_) wecker_();
}

bool Abbruch::ausgeloest() const {
  std::lock_guard l(m_);
  return aus_;
}

Antwort post(const std::string& url, const std::string& body, double timeout, std::size_t hoechstens,
             Abbruch* abbruch) {
  // curl_global_init is not thread-safe; the first request may come from any worker.
  static std::once_flag einmal;
  std::call_once(einmal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  Antwort a;
  if (abbruch && abbruch->ausgeloest()) {
    a.abgebrochen = true;
    return a;
  }

  std::unique_ptr<CURL, CurlLoeschen> c(curl_easy_init());
  std::unique_ptr<CURLM, MultiLoeschen> multi(curl_multi_init());
  if (!c || !multi) throw std::runtime_error("curl_easy_init");
  // An empty Expect keeps libcurl from waiting for 100-continue before larger bodies.
  curl_slist* kopf = curl_slist_append(nullptr, "Content-Type: application/json");
  kopf = curl_slist_append(kopf, "Expect:");
  std::unique_ptr<curl_slist, CurlLoeschen> koepfe(kopf);

  Sammler sammler{a, hoechstens};
  char fehler[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(c.get(), CURLOPT_POST, 1L);
  curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, koepfe.get());
  curl_easy_setopt(c.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
  curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c.get(), CURLOPT_NOPROXY, "*");
  curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, sammle);
  curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &sammler);
  curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, fehler);
  curl_multi_add_handle(multi.get(), c.get());

  // The multi interface, so a stop can wake the wait instead of being seen at the next progress tick.
  if (abbruch) {
    std::lock_guard l(abbruch->m_);
    CURLM* m = multi.get();
    // A stop before this point finds no callback, but the loop checks the flag before it first
    // waits.
    abbruch->wecker_ = [m] { curl_multi_wakeup(m); };
  }
  // Declared after multi and so destroyed first: the callback is gone before the handle it uses is
  // cleaned up.
  struct Abmelden {
    Abbruch* abbruch;
    ~Abmelden() {
      if (!abbruch) return;
      std::lock_guard l(abbruch->m_);
      abbruch->wecker_ = nullptr;
    }
  } abmelden{abbruch};

  CURLcode ergebnis = CURLE_OK;
  for (;;) {
    int laufend = 0;
    if (curl_multi_perform(multi.get(), &laufend) != CURLM_OK) {
      ergebnis = CURLE_FAILED_INIT;
      break;
    }
    int offen = 0;
    bool fertig = false;
    while (CURLMsg* nachricht = curl_multi_info_read(multi.get(), &offen)) {
      if (nachricht->msg == CURLMSG_DONE) {
        ergebnis = nachricht->data.result;
        fertig = true;
      }
    }
    // Comes before the stop check, so a transfer that has finished keeps its result even if a stop
    // arrives now.
    if (fertig || laufend == 0) break;
    if (abbruch && abbruch->ausgeloest()) {
      a.abgebrochen = true;
      ergebnis = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    // A wake-up sent between the check above and this call is not lost; it makes the poll return
    // at once.
    curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
  }
  curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &a.status);
  curl_multi_remove_handle(multi.get(), c.get());
  // Passing the limit makes libcurl report a write error, which zuGross already tells. A stop in
  // flight sets both abgebrochen and transportFehler.
  if (ergebnis != CURLE_OK && !a.zuGross)
    a.transportFehler = fehler[0] ? std::string(fehler) : curl_easy_strerror(ergebnis);
  return a;
}

}  // namespace pelkon
