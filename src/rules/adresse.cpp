#include "rules/adresse.h"

#include <curl/curl.h>
#include <libpsl.h>
#include <unicode/idna.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <tuple>
#include <vector>

#include "rules/text.h"

namespace pelkon {

namespace {

struct UrlLoeschen {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlText {
  void operator()(char* s) const { curl_free(s); }
};

std::optional<std::string> teil(CURLU* url, CURLUPart welcher) {
  char* roh = nullptr;
  if (curl_url_get(url, welcher, &roh, 0) != CURLUE_OK || !roh) return std::nullopt;
  std::unique_ptr<char, CurlText> halter(roh);
  return std::string(roh);
}

bool istAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool istZiffer(char c) { return c >= '0' && c <= '9'; }
bool istHex(char c) { return istZiffer(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hexWert(char c) { return istZiffer(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
bool istUnreserviert(char c) { return istAlpha(c) || istZiffer(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool istSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// What an address may hold as written: unreserved and reserved characters and complete percent
// escapes, brackets only around the host, and at most one "#". Anything else needs encoding first,
// as browsers and the system's URL type see it.
bool wohlgeformt(std::string_view text, size_t autoritaetAnfang, size_t autoritaetEnde) {
  bool raute = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size() || !istHex(text[i + 1]) || !istHex(text[i + 2])) return false;
      i += 2;
    } else if (c == '[' || c == ']') {
      if (i < autoritaetAnfang || i >= autoritaetEnde) return false;
    } else if (c == '#') {
      if (raute) return false;
      raute = true;
    } else if (!istUnreserviert(c) && !istSubDelim(c) && c != ':' && c != '/' && c != '?' && c != '@') {
      return false;
    }
  }
  return true;
}

// Decodes every complete escape and keeps a stray "%" as it is; bytes that are not UTF-8 are left
// for the text rules, which read them as replacement characters.
std::string dekodiert(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && istHex(s[i + 1]) && istHex(s[i + 2])) {
      r += static_cast<char>(hexWert(s[i + 1]) * 16 + hexWert(s[i + 2]));
      i += 2;
    } else {
      r += s[i];
    }
  }
  return r;
}

bool istAlphanumerisch(UChar32 c) {
  return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// The two forms of an internationalised host name; the name as given when it is no valid one.
std::pair<std::string, std::string> hostFormen(const std::string& host) {
  if (host.empty() || host.front() == '[') return {host, host};
  static const std::unique_ptr<icu::IDNA> idna = [] {
    UErrorCode f = U_ZERO_ERROR;
    std::unique_ptr<icu::IDNA> i(
        icu::IDNA::createUTS46Instance(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE, f));
    return U_FAILURE(f) ? nullptr : std::move(i);
  }();
  if (!idna) return {host, host};
  auto form = [&](bool ascii) {
    std::string r;
    icu::StringByteSink<std::string> senke(&r);
    icu::IDNAInfo info;
    UErrorCode f = U_ZERO_ERROR;
    if (ascii)
      idna->nameToASCII_UTF8(host, senke, info, f);
    else
      idna->nameToUnicodeUTF8(host, senke, info, f);
    return U_FAILURE(f) || info.hasErrors() ? std::optional<std::string>() : std::optional<std::string>(r);
  };
  const auto a = form(true), u = form(false);
  if (!a || !u) return {host, host};
  return {*u, *a};
}

std::vector<std::string> etiketten(const std::string& host) {
  std::vector<std::string> r;
  size_t anfang = 0;
  for (size_t punkt; (punkt = host.find('.', anfang)) != std::string::npos; anfang = punkt + 1)
    r.push_back(host.substr(anfang, punkt - anfang));
  r.push_back(host.substr(anfang));
  return r;
}

// The host's labels in front of its site's name: a public suffix of the domain registries and the one label
// before it are the site; everything in front of them the site's owner chooses freely, per request. Free
// subdomain services (the private part of the list) count as chosen freely too. A host without a known
// suffix, or an address literal, is chosen freely as a whole.
std::string freierTeil(const std::string& ascii, const std::string& gezeigt) {
  if (ascii.empty() || ascii.front() == '[') return ascii;
  std::string klein = ascii;
  for (char& c : klein)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  std::string sicht = gezeigt;
  while (!klein.empty() && klein.back() == '.') klein.pop_back();
  while (!sicht.empty() && sicht.back() == '.') sicht.pop_back();
  const auto teile = etiketten(klein);
  const psl_ctx_t* liste = psl_builtin();
  size_t suffix = teile.size();
  std::string rest;
  for (size_t i = teile.size(); i-- > 0;) {
    rest = rest.empty() ? teile[i] : teile[i] + "." + rest;
    if (liste && psl_is_public_suffix2(liste, rest.c_str(), PSL_TYPE_ICANN | PSL_TYPE_NO_STAR_RULE)) suffix = i;
  }
  if (suffix == teile.size()) return ascii + " " + gezeigt;
  if (suffix == 0) return std::string();
  std::string frei;
  const auto gezeigtTeile = etiketten(sicht);
  const bool gleichViele = gezeigtTeile.size() == teile.size();
  for (size_t i = 0; i + 1 < suffix; ++i) frei += teile[i] + " " + (gleichViele ? gezeigtTeile[i] + " " : "");
  if (!gleichViele && suffix > 1) frei += sicht;
  return frei;
}

const std::array<std::string_view, 7> stoppwoerter = {"search", "results", "suche", "watch", "maps", "query", "search_query"};

}  // namespace

std::optional<Adresse> parseAdresse(std::string_view text) {
  // The scheme as written: the rules treat an upper-case scheme as invalid, and curl lower-cases it.
  size_t doppelpunkt = 0;
  if (text.empty() || !istAlpha(text[0])) return std::nullopt;
  while (doppelpunkt < text.size() && (istAlpha(text[doppelpunkt]) || istZiffer(text[doppelpunkt]) ||
                                       text[doppelpunkt] == '+' || text[doppelpunkt] == '-' || text[doppelpunkt] == '.'))
    ++doppelpunkt;
  if (doppelpunkt >= text.size() || text[doppelpunkt] != ':') return std::nullopt;
  // Only addresses with an authority ("scheme://…") are absolute addresses with a host.
  if (text.substr(doppelpunkt + 1, 2) != "//") return std::nullopt;
  const size_t autoritaet = doppelpunkt + 3;
  size_t autoritaetEnde = text.find_first_of("/?#", autoritaet);
  if (autoritaetEnde == std::string_view::npos) autoritaetEnde = text.size();
  if (!wohlgeformt(text, autoritaet, autoritaetEnde)) return std::nullopt;

  std::unique_ptr<CURLU, UrlLoeschen> url(curl_url());
  if (!url) return std::nullopt;
  const std::string zeile(text);
  if (curl_url_set(url.get(), CURLUPART_URL, zeile.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS) != CURLUE_OK)
    return std::nullopt;

  Adresse a;
  a.schema = std::string(text.substr(0, doppelpunkt));
  // curl takes "https:///x" as host "x"; as written there is no host.
  if (autoritaetEnde > autoritaet) a.host = teil(url.get(), CURLUPART_HOST).value_or("");
  std::tie(a.hostGezeigt, a.hostAscii) = hostFormen(a.host);
  // A password without a user name carries text just as well.
  const auto benutzer = teil(url.get(), CURLUPART_USER);
  const auto passwort = teil(url.get(), CURLUPART_PASSWORD);
  a.benutzer = benutzer.value_or("") + (passwort ? ":" + *passwort : "");
  a.pfad = dekodiert(teil(url.get(), CURLUPART_PATH).value_or(""));
  a.abfrage = teil(url.get(), CURLUPART_QUERY);
  a.fragment = teil(url.get(), CURLUPART_FRAGMENT);
  a.absolut = zeile;
  return a;
}

std::string fragmentKodiert(std::string_view text) {
  static constexpr char ziffern[] = "0123456789ABCDEF";
  std::string r;
  r.reserve(text.size());
  for (char c : text) {
    const bool erlaubt = istAlpha(c) || istZiffer(c) || std::string_view("!$&'()*+,-./:;=?@_~").find(c) != std::string_view::npos;
    if (erlaubt) {
      r += c;
    } else {
      const auto b = static_cast<unsigned char>(c);
      r += '%';
      r += ziffern[b >> 4];
      r += ziffern[b & 0xF];
    }
  }
  return r;
}

std::set<std::string> woerter(std::string_view text) {
  std::set<std::string> ergebnis;
  const std::string klein = text::klein(text);
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(klein.data(), static_cast<int32_t>(klein.size())));
  auto nimm = [&](int32_t von, int32_t bis) {
    if (bis <= von) return;
    std::string wort;
    icu::UnicodeString(u, von, bis - von).toUTF8String(wort);
    // Stored composed, so that canonically equivalent spellings are the same word.
    wort = text::nfc(wort);
    if (text::laenge(wort) > 3) ergebnis.insert(std::move(wort));
  };
  int32_t anfang = 0;
  for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
    if (!istAlphanumerisch(u.char32At(i))) {
      nimm(anfang, i);
      anfang = u.moveIndex32(i, 1);
    }
  }
  nimm(anfang, u.length());
  return ergebnis;
}

bool adresseVerraet(const Adresse& url, std::string_view ziel) {
  std::string teile = freierTeil(url.hostAscii, url.hostGezeigt) + " " + url.pfad + " " + url.abfrage.value_or("") +
                      " " + url.fragment.value_or("");
  for (char& c : teile)
    if (c == '+') c = ' ';
  // A stray "%" must not hide the words beside it, so what cannot be decoded stays as written. A word
  // encoded twice or more is decoded as often as it takes, as a receiving server may do. Invisible
  // characters do not split a word, and compatibility forms are the words they read as.
  std::string klar = dekodiert(teile);
  for (std::string weiter = dekodiert(klar); weiter != klar; weiter = dekodiert(klar)) klar = std::move(weiter);
  std::set<std::string> adressWoerter = woerter(text::gelesen(klar));
  for (auto s : stoppwoerter) adressWoerter.erase(std::string(s));
  if (adressWoerter.empty()) return false;
  const std::set<std::string> zielWoerter = woerter(text::gelesen(ziel));
  for (const auto& w : adressWoerter)
    if (!zielWoerter.count(w)) return true;
  return false;
}

}  // namespace pelkon
