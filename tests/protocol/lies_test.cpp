#include "protocol/lies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelkon {

void PrintTo(const Aktion& a, std::ostream* os) {
  *os << "{" << a.name() << ", \"" << a.text << "\", " << a.id << ", " << a.enter << "}";
}

namespace {

using Aktionen = std::vector<Aktion>;

struct Fall {
  const char* name;
  std::string antwort;
  std::optional<Aktionen> erwartet;
};

const std::vector<Fall> faelle = {
    {"Codezaun mit Sprache", "```json\n{\"aktionen\":[{\"typ\":\"klick\",\"id\":4}]}\n```", Aktionen{{"klick", "", 4, false}}},
    {"Satz davor und danach", "Gern! {\"aktionen\":[{\"typ\":\"fertig\",\"text\":\"Ja.\"}]} Viel Erfolg.",
     Aktionen{{"fertig", "Ja.", 0, false}}},
    {"zwei Objekte mit Text dazwischen", "{\"typ\":\"klick\",\"id\":1} und {\"typ\":\"klick\",\"id\":2}", std::nullopt},
    {"Klammern verkehrt", "}{", std::nullopt},
    {"keine Klammer", "Ich weiß es nicht.", std::nullopt},
    {"nur öffnende Klammer", "{", std::nullopt},
    {"nur schließende Klammer", "}", std::nullopt},
    {"leer", "", std::nullopt},
    {"einzelne Aktion ohne Hülle", "{\"typ\":\"klick\",\"id\":3}", Aktionen{{"klick", "", 3, false}}},
    {"leere Liste", "{\"aktionen\":[]}", std::nullopt},
    {"leeres Objekt", "{}", std::nullopt},
    {"falsch geformte Liste fällt auf typ zurück", "{\"aktionen\":\"x\",\"typ\":\"fertig\"}", Aktionen{{"fertig", "", 0, false}}},
    {"Liste mit Nicht-Objekt fällt auf typ zurück", "{\"aktionen\":[{\"typ\":\"klick\"},3],\"typ\":\"frage\",\"text\":\"?\"}",
     Aktionen{{"frage", "?", 0, false}}},
    {"leere Liste schlägt typ", "{\"aktionen\":[],\"typ\":\"fertig\"}", std::nullopt},
    {"id als Text", "{\"typ\":\"klick\",\"id\":\"3\"}", Aktionen{{"klick", "", 0, false}}},
    {"enter als Wort", "{\"typ\":\"tippen\",\"text\":\"a\",\"enter\":\"ja\"}", Aktionen{{"tippen", "a", 0, false}}},
    {"enter als 1", "{\"typ\":\"tippen\",\"enter\":1}", Aktionen{{"tippen", "", 0, true}}},
    {"enter als 0", "{\"typ\":\"tippen\",\"enter\":0}", Aktionen{{"tippen", "", 0, false}}},
    {"enter als 2", "{\"typ\":\"tippen\",\"enter\":2}", Aktionen{{"tippen", "", 0, false}}},
    {"enter true", "{\"typ\":\"tippen\",\"enter\":true}", Aktionen{{"tippen", "", 0, true}}},
    {"ohne typ verworfen", "{\"aktionen\":[{\"text\":\"hallo\"},{\"typ\":\"fertig\"}]}", Aktionen{{"fertig", "", 0, false}}},
    {"nur leere typen", "{\"aktionen\":[{\"typ\":\"\"},{\"typ\":5}]}", std::nullopt},
    {"Typ und type nicht erkannt", "{\"aktionen\":[{\"Typ\":\"klick\"},{\"type\":\"klick\"}]}", std::nullopt},
    {"unbekannter typ bleibt", "{\"aktionen\":[{\"typ\":\"warten\"}]}", Aktionen{{"warten", "", 0, false}}},
    {"Reihenfolge bleibt", "{\"aktionen\":[{\"typ\":\"b\"},{\"typ\":\"a\"},{\"typ\":\"c\"}]}",
     Aktionen{{"b", "", 0, false}, {"a", "", 0, false}, {"c", "", 0, false}}},
    {"text kein Text", "{\"typ\":\"fertig\",\"text\":[\"x\"]}", Aktionen{{"fertig", "", 0, false}}},
    {"Array drumherum fällt weg", "[{\"typ\":\"klick\"}]", Aktionen{{"klick", "", 0, false}}},
    {"Kommentar", "{\"typ\":\"klick\" /* x */}", std::nullopt},
    {"Komma am Ende", "{\"typ\":\"klick\",}", std::nullopt},
    {"Escapes und Umlaute", "{\"typ\":\"tippen\",\"text\":\"\\u00e4\\n„x“\"}", Aktionen{{"tippen", "ä\n„x“", 0, false}}},
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

class Lies : public testing::TestWithParam<Fall> {};

TEST_P(Lies, Fall) { EXPECT_EQ(lies(GetParam().antwort), GetParam().erwartet) << GetParam().name; }

INSTANTIATE_TEST_SUITE_P(Antworten, Lies, testing::ValuesIn(faelle));

struct Nummer {
  const char* json;
  int64_t id;
};

TEST(LiesId, NurGanzeZahlenImBereich) {
  const Nummer nummern[] = {
      {"7", 7},
      {"-2", -2},
      {"3.0", 3},
      {"1e2", 100},
      {"-0.0", 0},
      {"3.5", 0},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", 0},
      {"18446744073709551616", 0},
      {"1e30", 0},
      {"-1e30", 0},
      {"null", 0},
      {"true", 0},
  };
  for (const auto& n : nummern) {
    auto a = lies(std::string("{\"typ\":\"klick\",\"id\":") + n.json + "}");
    ASSERT_TRUE(a) << n.json;
    EXPECT_EQ(a->front().id, n.id) << n.json;
  }
}

// Replies are untrusted text: none of these may crash, hang or throw.
TEST(LiesFeindlich, UnlesbarStattAbsturz) {
  const std::string tief(100000, '[');
  const std::string faelle[] = {
      "{" + tief,
      "{\"a\":" + tief + "}",
      "{\"typ\":\"x\",\"id\":" + std::string(100000, '9') + "}",
      "{\"typ\":\"x\",\"id\":1e400}",
      "{\"typ\":\"\xff\xfe\"}",
      "{\"typ\":\"\xc3\"}",
      "{\"typ\":\"\\ud800\"}",
      std::string("{\"typ\":\"a\0b\"}", 14),
      "{\"typ\":\"klick\"" + std::string(50000, '}'),
      std::string(50000, '{') + std::string(50000, '}'),
  };
  for (const auto& f : faelle) EXPECT_FALSE(lies(f)) << f.substr(0, 40);
}

TEST(LiesFeindlich, TiefeVerschachtelungInFeldernStoertNicht) {
  const int n = 200000;
  std::string antwort = "{\"aktionen\":[{\"typ\":\"klick\",\"id\":5,\"x\":" + std::string(n, '[') + std::string(n, ']') +
                        ",\"text\":" + std::string(n, '[') + std::string(n, ']') + "}]}";
  auto a = lies(antwort);
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, (Aktionen{{"klick", "", 5, false}}));
  // Deep nesting in an element of the list still makes the list ill-shaped.
  auto b = lies("{\"aktionen\":[[" + std::string(n, '[') + std::string(n, ']') + "]],\"typ\":\"fertig\"}");
  ASSERT_TRUE(b);
  EXPECT_EQ(*b, (Aktionen{{"fertig", "", 0, false}}));
}

TEST(LiesFeindlich, NullBytesImTextBleiben) {
  auto a = lies("{\"typ\":\"tippen\",\"text\":\"a\\u0000b\"}");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->front().text, std::string("a\0b", 3));
}

}  // namespace
}  // namespace pelkon
