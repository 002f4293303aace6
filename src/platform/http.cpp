/*
 * Sends one JSON POST with a libcurl easy handle and blocks the calling thread until it ends. The
 * body gathers in the Antwort through sammle; status and error text are filled in after the
 * transfer. A handle that cannot be created throws instead.
 */
#include "platform/http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace pelkon {

namespace {

struct CurlLoeschen {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_slist* s) const { curl_slist_free_all(s); }
};

// libcurl takes a return other than the full byte count as a write error and ends the transfer.
size_t sammle(char* daten, size_t groesse, size_t anzahl, void* ziel) {
  static_cast<std::string*>(ziel)->append(daten, groesse * anzahl);
  return groesse * anzahl;
}

}  // namespace

Antwort post(const std::string& url, const std::string& body, double timeout) {
  // curl_global_init is not thread-safe; the first request may come from any worker.
  static std::once_flag einmal;
  std::call_once(einmal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::unique_ptr<CURL, CurlLoeschen> c(curl_easy_init());
  if (!c) throw std::runtime_error("curl_easy_init");
  // An empty Expect keeps libcurl from waiting for 100-continue before larger bodies.
  curl_slist* kopf = curl_slist_append(nullptr, "Content-Type: application/json");
  kopf = curl_slist_append(kopf, "Expect:");
  std::unique_ptr<curl_slist, CurlLoeschen> koepfe(kopf);

  Antwort a;
  char fehler[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(c.get(), CURLOPT_POST, 1L);
  // libcurl keeps this pointer without copying, so the body must live until the transfer is over;
  // the explicit size lets it contain null bytes.
  curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, koepfe.get());
  curl_easy_setopt(c.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
  curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
  // Bypasses every proxy, including one set in the environment.
  curl_easy_setopt(c.get(), CURLOPT_NOPROXY, "*");
  curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, sammle);
  curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &a.body);
  curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, fehler);

  CURLcode ergebnis = curl_easy_perform(c.get());
  curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &a.status);
  // The buffer can stay empty on an error; then the general text for the code is used.
  if (ergebnis != CURLE_OK) a.transportFehler = fehler[0] ? std::string(fehler) : curl_easy_strerror(ergebnis);
  return a;
}

}  // namespace pelkon
