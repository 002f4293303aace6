#pragma once
// Web addresses: parsing as the rules need it, and whether an address leaks words of the screen.

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace pelkon {

struct Adresse {
  std::string schema;    // as written in the text
  std::string benutzer;  // empty when none
  std::string host;
  std::string hostGezeigt;  // as a reader sees it: an internationalised name decoded
  std::string hostAscii;    // as it goes out: an internationalised name in its ASCII form (xn--…)
  std::string pfad;      // percent escapes decoded
  std::optional<std::string> abfrage;   // as written
  std::optional<std::string> fragment;  // as written
  std::string absolut;   // the whole address
};

// Parses an absolute address; none when it is not one.
std::optional<Adresse> parseAdresse(std::string_view text);
// Percent-encodes everything a URL fragment may not hold.
std::string fragmentKodiert(std::string_view text);

// Lower-cased alphanumeric words of more than 3 characters.
std::set<std::string> woerter(std::string_view text);
// True when the address carries a significant word the goal does not contain: in its path, query and
// fragment, and in its host below the name of the site (the registrable domain), where a sender can put
// whatever it likes.
bool adresseVerraet(const Adresse& url, std::string_view ziel);

}  // namespace pelkon
