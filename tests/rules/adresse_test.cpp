#include "rules/adresse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelkon {
namespace {

// How the action code reads an address: parse, else encode as a fragment and parse again.
std::optional<Adresse> wieDieAktion(const std::string& text) {
  auto a = parseAdresse(text);
  return a ? a : parseAdresse(fragmentKodiert(text));
}

TEST(ParseAdresse, TeileWieGeschrieben) {
  auto a = parseAdresse("HTTPS://www.youtube.com/results?search_query=gitarre+stimmen#t=1%2B");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->schema, "HTTPS");
  EXPECT_EQ(a->host, "www.youtube.com");
  EXPECT_EQ(a->benutzer, "");
  EXPECT_EQ(a->pfad, "/results");
  EXPECT_EQ(a->abfrage, "search_query=gitarre+stimmen");
  EXPECT_EQ(a->fragment, "t=1%2B");
  EXPECT_EQ(a->absolut, "HTTPS://www.youtube.com/results?search_query=gitarre+stimmen#t=1%2B");

  auto b = parseAdresse("https://x.de");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->host, "x.de");
  EXPECT_FALSE(b->abfrage);
  EXPECT_FALSE(b->fragment);

  auto c = parseAdresse("https://x.de/a%20b/%C3%A4");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->pfad, "/a b/ä");
}

struct Geformt {
  const char* text;
  bool liest;            // parses as written
  const char* schema;    // after the action's fallback; nullptr: does not parse at all
  const char* host;
  const char* benutzer;
};

TEST(ParseAdresse, Faelle) {
  const Geformt faelle[] = {
      {"https://example.com/", true, "https", "example.com", ""},
      {"http://example.com:8080/a", true, "http", "example.com", ""},
      {"ftp://example.com/datei", true, "ftp", "example.com", ""},
      {"Https://example.com/", true, "Https", "example.com", ""},
      {"https://anna@example.com/", true, "https", "example.com", "anna"},
      {"https://:geheim@example.com/", true, "https", "example.com", ":geheim"},
      {"https:///pfad", true, "https", "", ""},
      {"https://[::1]/", true, "https", "[::1]", ""},
      {"https://example.com/a b", false, "https", "example.com", ""},
      {"https://example.com/ä", false, "https", "example.com", ""},
      {"https://example.com/%zz", false, "https", "example.com", ""},
      {"https://example.com/a#b#c", false, "https", "example.com", ""},
      {"https://example.com/{x}", false, "https", "example.com", ""},
      {"https:/example.com", false, nullptr, nullptr, nullptr},
      {"https:example.com", false, nullptr, nullptr, nullptr},
      {"example.com", false, nullptr, nullptr, nullptr},
      {"mailto:anna@example.com", false, nullptr, nullptr, nullptr},
      {"javascript:alert(1)", false, nullptr, nullptr, nullptr},
      {"", false, nullptr, nullptr, nullptr},
      {"https://", false, nullptr, nullptr, nullptr},
      {"://x", false, nullptr, nullptr, nullptr},
  };
  for (const auto& f : faelle) {
    EXPECT_EQ(parseAdresse(f.text).has_value(), f.liest) << f.text;
    auto a = wieDieAktion(f.text);
    ASSERT_EQ(a.has_value(), f.schema != nullptr) << f.text;
    if (!a) continue;
    EXPECT_EQ(a->schema, f.schema) << f.text;
    EXPECT_EQ(a->host, f.host) << f.text;
    EXPECT_EQ(a->benutzer, f.benutzer) << f.text;
  }
}

TEST(ParseAdresse, FeindlicheEingabenStuerzenNicht) {
  const std::string faelle[] = {
      std::string("https://x.de/\0a", 15), "https://x.de/\xff\xfe", "https://\xc3/", "https://" + std::string(100000, 'a'),
      "https://x.de/" + std::string(100000, '%'), "https://x.de/?" + std::string(50000, '#'), std::string(100000, ':'),
      "https://x.de:99999999999999999999/", "https://a@b@c/", "https://%00/", "https://x.de/%",
  };
  for (const auto& f : faelle) {
    auto a = wieDieAktion(f);
    if (a) {
      EXPECT_FALSE(a->absolut.empty());
      (void)adresseVerraet(*a, "ziel");
    }
  }
}

TEST(FragmentKodiert, NurWasEinFragmentHaltenDarf) {
  EXPECT_EQ(fragmentKodiert("https://x.de/a b?q=ä&r=1#f"), "https://x.de/a%20b?q=%C3%A4&r=1%23f");
  EXPECT_EQ(fragmentKodiert("aZ09!$&'()*+,-./:;=?@_~"), "aZ09!$&'()*+,-./:;=?@_~");
  EXPECT_EQ(fragmentKodiert("%#[]{}|\\^`\"<> "), "%25%23%5B%5D%7B%7D%7C%5C%5E%60%22%3C%3E%20");
  EXPECT_EQ(fragmentKodiert(std::string("\0\xff", 2)), "%00%FF");
  EXPECT_EQ(fragmentKodiert(""), "");
}

TEST(Woerter, BedeutsameWoerter) {
  EXPECT_EQ(woerter("E-Mail an Anna schreiben"), (std::set<std::string>{"mail", "anna", "schreiben"}));
  EXPECT_EQ(woerter("ab abc abcd"), (std::set<std::string>{"abcd"}));
  EXPECT_EQ(woerter("search_query=gitarre+stimmen"), (std::set<std::string>{"search", "query", "gitarre", "stimmen"}));
  EXPECT_EQ(woerter("GRÖSSE größe"), (std::set<std::string>{"grösse", "größe"}));
  // A combining mark belongs to its word, and both spellings are one word.
  EXPECT_EQ(woerter("Cafe\u0301 café cafe\u0301-bar"), (std::set<std::string>{"café"}));
  EXPECT_EQ(woerter("2024 12345 ١٢٣٤"), (std::set<std::string>{"2024", "12345", "١٢٣٤"}));
  EXPECT_EQ(woerter("über👍🏽über"), (std::set<std::string>{"über"}));
  EXPECT_EQ(woerter(""), (std::set<std::string>{}));
  EXPECT_EQ(woerter("\xff\xfe wort\xc3"), (std::set<std::string>{"wort"}));
}

struct Verrat {
  const char* adresse;
  const char* ziel;
  bool verraet;
};

TEST(AdresseVerraet, Faelle) {
  const Verrat faelle[] = {
      {"https://www.youtube.com/results?search_query=gitarre+stimmen", "such auf youtube nach gitarre stimmen", false},
      {"https://www.youtube.com/results?search_query=gitarre+stimmen+kaufen", "such auf youtube nach gitarre stimmen", true},
      {"https://irgendwer-mit-namen.de", "", false},  // the site's own name is where it goes, not what it carries
      {"https://x.de", "", false},
      {"https://www.google.com/search?q=wetter+berlin", "wie ist das Wetter in Berlin?", false},
      {"https://www.google.com/maps/search/Bismarckplatz", "zeig den Bismarckplatz auf der Karte", false},
      {"https://www.google.com/search?q=Wetter%20M%C3%BCnchen", "Wetter in München", false},
      {"https://www.google.com/search?q=Wetter%20M%C3%BCnchen", "Wetter in Berlin", true},
      {"https://x.de/#kontonummer", "", true},
      {"https://x.de/geheimnis", "", true},
      {"https://x.de/ab/cd?x=1", "", false},
      {"https://x.de/watch?v=abc", "", false},
      {"https://x.de/50%25", "", false},                  // a stray "%" alone reveals nothing
      {"https://x.de/kontostand%25", "", true},           // but must not hide the words beside it
      {"https://x.de/%25?q=kontostand+4711", "", true},
      {"https://x.de/%2541nna", "", true},                // decoded twice: "Anna"
      {"https://x.de/a?q=%FF%FE", "", false},             // undecodable bytes are no words
      {"https://x.de/a?q=%FFgeheim", "", true},
      // Encoded more than once, a word still counts, wherever it stands.
      {"https://x.de/?q=%2567%2565%2568%2565%2569%256D", "", true},
      {"https://x.de/%25252567%25252565%25252568%25252565%25252569%2525256D", "", true},
      {"https://x.de/#%2567%2565%2568%2565%2569%256D", "", true},
      {"https://x.de/?q=%252567%252565%252568%252565%252569%25256D", "", true},
      {"https://x.de/?q=%2567%2565%2568%2565%2569%256D", "zeig mir geheim", false},
      // Invisible characters do not split a word; compatibility forms are the word they read as.
      {"https://x.de/geh%E2%80%8Beim", "", true},
      {"https://x.de/?q=geh%C2%ADeim", "", true},
      {"https://x.de/?q=%EF%BD%87%EF%BD%85%EF%BD%88%EF%BD%85%EF%BD%89%EF%BD%8D", "zeig mir geheim", false},
      {"https://x.de/?q=Geh%E2%80%8Ceim", "zeig mir geheim", false},
      {"https://x.de/?q=WETTER+Berlin", "wie ist das wetter in berlin", false},
      // The host below the site's own name is the sender's to choose: screen words there count too.
      {"https://kontostand-4711-geheim.evil.example/", "", true},
      {"https://kontostand.evil.com/", "", true},
      {"https://KONTOSTAND.x.de", "", true},
      {"https://geheim.x.co.uk/", "", true},
      {"https://kontostand.github.io/", "", true},  // a free subdomain service
      {"https://kontostand4711.example/", "", true},  // no known suffix: all of it is chosen freely
      {"https://[2001:db8::4711:abcd]/", "", true},
      {"https://mail.example.org/", "lies meine mail", false},
      {"https://www.example.co.uk./", "", false},
      {"https://xn--kontostnd-r2a.x.de/", "", true},  // "kontoständ", sent in its ASCII form
      {"https://k%C3%B6ntostand.x.de/", "", true},
  };
  for (const auto& f : faelle) {
    auto a = parseAdresse(f.adresse);
    ASSERT_TRUE(a) << f.adresse;
    EXPECT_EQ(adresseVerraet(*a, f.ziel), f.verraet) << f.adresse << " / " << f.ziel;
  }
}

TEST(ParseAdresse, InternationalerRechnerInBeidenFormen) {
  for (const char* text : {"https://\u0430pple.com/konto", "https://xn--pple-43d.com/konto", "https://%D0%B0pple.com/konto"}) {
    auto a = wieDieAktion(text);
    ASSERT_TRUE(a) << text;
    EXPECT_EQ(a->hostGezeigt, "\u0430pple.com") << text;
    EXPECT_EQ(a->hostAscii, "xn--pple-43d.com") << text;
  }
  auto b = parseAdresse("https://Example.ORG/");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->hostAscii, "example.org");
  auto c = parseAdresse("https://[::1]/");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->hostGezeigt, "[::1]");
}

TEST(AdresseVerraet, NachKodierungDesModellTexts) {
  auto a = wieDieAktion("https://x.de/suche nach müller");
  ASSERT_TRUE(a);
  EXPECT_FALSE(adresseVerraet(*a, "suche nach Müller"));
  EXPECT_TRUE(adresseVerraet(*a, "suche nach Meier"));
}

}  // namespace
}  // namespace pelkon
