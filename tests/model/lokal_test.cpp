// The local model client against the scripted model server on loopback.

#include <gtest/gtest.h>

#include <thread>

#include "model/claude.h"
#include "model/lokal.h"
#include "model/gegenstellen.h"
#include "protocol/fehler.h"
#include "protocol/regeln.h"

namespace pelkon {
namespace {

using namespace test;
using namespace std::chrono_literals;


// Sets the port and nothing else, so the time limit and the other fields keep the defaults of
// Anschluss.
Anschluss an(int port) {
  Anschluss a;
  a.ollamaPort = port;
  return a;
}

// A port nobody listens on: bound once and given back.
int freierPort() {
  // The port number is copied out before the destructor ends the server process and waits for it,
  // so the listener is gone once the caller has the number.
  OllamaSkript s(json::array());
  return s.port;
}

TEST(Lokal, SendetDenAnfragekoerperGenauSo) {
  OllamaSkript server(json::array({"{\"aktionen\":[]}"}));
  LokalerDenker d(an(server.port));
  // Large enough that a client would otherwise ask for 100-continue.
  std::string prompt = "ZIEL: „Rechner“ öffnen\n" + std::string(1200000, 'x');
  // frage() blocks until the reply is in, so the protocol is read afterwards without polling.
  EXPECT_EQ(d.frage(prompt), "{\"aktionen\":[]}");

  auto anfragen = server.anfragen();
  ASSERT_EQ(anfragen.size(), 1u);
  const json& body = anfragen[0]["body"];
  // The exact count makes an extra field fail too: model, stream, think, keep_alive, options,
  // messages and format.
  ASSERT_EQ(body.size(), 7u) << body.dump().substr(0, 300);
  EXPECT_EQ(body["model"], "qwen3:8b");
  // The type is checked first because get<bool>() throws on anything but a boolean.
  EXPECT_TRUE(body["stream"].is_boolean() && !body["stream"].get<bool>());
  EXPECT_TRUE(body["think"].is_boolean() && !body["think"].get<bool>());
  EXPECT_EQ(body["keep_alive"], "5m");
  const json& optionen = body["options"];
  ASSERT_EQ(optionen.size(), 3u);
  // The first element names its type so that the compiler can deduce the list; the others can then
  // be plain braces.
  for (auto [name, wert] : {std::pair{"num_ctx", 12288}, {"temperature", 0}, {"num_predict", 900}}) {
    // nlohmann compares numbers by value, so 0.0 would equal 0. Only the type check catches a
    // number sent as floating point.
    EXPECT_TRUE(optionen[name].is_number_integer()) << name;
    EXPECT_EQ(optionen[name], wert) << name;
  }
  EXPECT_EQ(body["messages"], json::array({{{"role", "system"}, {"content", std::string(regeln)}},
                                           {{"role", "user"}, {"content", prompt}}}));
  // Both sides are parsed, so key order and spacing don't matter, but the order inside "required"
  // and "enum" does.
  EXPECT_EQ(body["format"], json::parse(R"({
    "type": "object", "required": ["aktionen"],
    "properties": {"aktionen": {"type": "array", "minItems": 1, "maxItems": 8,
      "items": {"type": "object", "required": ["typ"],
        "properties": {
          "typ": {"type": "string", "enum": ["oeffnen", "adresse", "klick", "tippen", "menue", "taste",
                                            "scrollen", "zeigen", "frage", "fertig"]},
          "id": {"type": "integer"}, "text": {"type": "string"}, "enter": {"type": "boolean"}}}}}})"));
  EXPECT_TRUE(body["format"]["properties"]["aktionen"]["minItems"].is_number_integer());

  const json& koepfe = anfragen[0]["koepfe"];
  for (auto& [name, wert] : koepfe.items()) {
    // Passes when the header is absent or empty; both spellings are looked up because the
    // comparison is case-sensitive.
    if (name == "Expect" || name == "expect") {
      EXPECT_EQ(wert, "") << "asked for 100-continue";
    }
  }
}

TEST(Lokal, JedeAnfrageTraegtNurDenAktuellenSchritt) {
  OllamaSkript server(json::array({"eins", "zwei"}));
  LokalerDenker d(an(server.port));
  EXPECT_EQ(d.frage("erster"), "eins");
  EXPECT_EQ(d.frage("zweiter"), "zwei");
  auto anfragen = server.anfragen();
  ASSERT_EQ(anfragen.size(), 2u);
  // System text and current step only. A client that kept the conversation would send four here:
  // system, "erster", "eins", "zweiter".
  EXPECT_EQ(anfragen[1]["body"]["messages"].size(), 2u);
  EXPECT_EQ(anfragen[1]["body"]["messages"][1]["content"], "zweiter");
}

struct Antwortfall {
  const char* name;
  // One entry of the server's scenario: a plain string comes back as the message content, an
  // object scripts the reply in more detail.
  json antwort;
  std::string erwartet;  // the reply, or the error text after "!"
  // GoogleTest finds this through the argument's type and prints the short name instead of the
  // whole case.
  friend void PrintTo(const Antwortfall& f, std::ostream* o) { *o << f.name; }
};

class LokalAntwort : public ::testing::TestWithParam<Antwortfall> {};

TEST_P(LokalAntwort, WirdRichtigGelesen) {
  OllamaSkript server(json::array({GetParam().antwort}));
  LokalerDenker d(an(server.port));
  const std::string& erwartet = GetParam().erwartet;
  // The mark decides which way a case must end, so an expected reply can't itself begin with "!".
  if (!erwartet.starts_with("!")) {
    EXPECT_EQ(d.frage("x"), erwartet);
    return;
  }
  try {
    d.frage("x");
    FAIL() << "no error";
  } catch (const Fehler& f) {
    // Drops the mark: "!Lokale KI: zu voll" is compared as "Lokale KI: zu voll".
    EXPECT_EQ(f.text(), erwartet.substr(1));
  }
}

// The rules behind the cases: missing or wrongly typed content reads as an empty reply, not as an
// error. A string under "error" is reported whatever the status, even 200, while a usable message
// counts even with 500. A body that isn't a JSON object is unintelligible, and a dropped
// connection reads as no server at all. The names become part of the test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faelle, LokalAntwort,
    ::testing::Values(
        Antwortfall{"InhaltMitLeerraumUnveraendert", "\n  {\"aktionen\":[{\"typ\":\"fertig\"}]}  \n",
                    "\n  {\"aktionen\":[{\"typ\":\"fertig\"}]}  \n"},
        Antwortfall{"LeererInhalt", "", ""},
        Antwortfall{"OhneNachricht", json{{"antwort", json::object()}}, ""},
        Antwortfall{"InhaltKeinString", json{{"antwort", {{"message", {{"content", 5}}}}}}, ""},
        Antwortfall{"NachrichtKeinObjekt", json{{"antwort", {{"message", "hallo"}}}}, ""},
        Antwortfall{"FehlerMitStatus404", json{{"fehler", "model \"qwen3:8b\" not found"}, {"status", 404}},
                    "!Lokale KI: model \"qwen3:8b\" not found"},
        Antwortfall{"FehlerMitStatus200", json{{"fehler", "zu voll"}, {"status", 200}}, "!Lokale KI: zu voll"},
        Antwortfall{"FehlerKeinStringIstKeinFehler",
                    json{{"antwort", {{"error", 5}, {"message", {{"content", "trotzdem"}}}}}}, "trotzdem"},
        Antwortfall{"Status500MitNachricht",
                    json{{"antwort", {{"message", {{"content", "gilt"}}}}}, {"status", 500}}, "gilt"},
        Antwortfall{"HtmlSeite", json{{"html", "<html><body>Bad Gateway</body></html>"}, {"status", 502}},
                    std::string("!") + unverstaendlich},
        Antwortfall{"JsonListe", json{{"antwort", json::array({1, 2})}}, std::string("!") + unverstaendlich},
        Antwortfall{"LeererKoerper", json{{"roh", ""}}, std::string("!") + unverstaendlich},
        Antwortfall{"VerbindungAbgebrochen", json{{"abbruch", true}}, std::string("!") + laeuftNicht}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lokal, OhneServerLaeuftDieKiNicht) {
  LokalerDenker d(an(freierPort()));
  try {
    d.frage("x");
    FAIL() << "no error";
  } catch (const Fehler& f) {
    EXPECT_EQ(f.text(), laeuftNicht);
  }
}

TEST(Lokal, ZeitueberschreitungIstEinTransportfehler) {
  OllamaSkript server(json::array({json{{"warte", 3}, {"text", "zu spät"}}}));
  auto anfang = std::chrono::steady_clock::now();
  try {
    // Called directly because the limit is a parameter here: 0.3 seconds against a reply held back
    // for 3.
    LokalerDenker::ollama(ollamaAnfrage("qwen3:8b", "x"), 0.3, server.port);
    FAIL() << "no error";
  } catch (const Fehler& f) {
    EXPECT_EQ(f.text(), laeuftNicht);
  }
  // Below the server's 3 seconds, so the call can't have waited for the reply.
  EXPECT_LT(std::chrono::steady_clock::now() - anfang, 2s);
}

// The limit is a minute: a model that takes a few seconds still answers.
TEST(Lokal, EineAntwortNachDreiSekundenKommtNochAn) {
  OllamaSkript server(json::array({json{{"warte", 3}, {"text", "bedacht"}}}));
  LokalerDenker d(an(server.port));
  EXPECT_EQ(d.frage("x"), "bedacht");
}

// The worker writes zurueck and fehler and this thread reads them only after join(), so they need
// no lock.
TEST(Lokal, EinStoppBeendetDieAnfrageSofortUndDanachGehtKeineMehrHinaus) {
  OllamaSkript server(json::array({json{{"warte", 30}, {"text", "viel zu spät"}}}));
  LokalerDenker d(an(server.port));
  std::chrono::steady_clock::time_point zurueck;
  std::string fehler;
  std::thread arbeiter([&] {
    try {
      d.frage("x");
    } catch (const Fehler& f) {
      fehler = f.text();
    }
    zurueck = std::chrono::steady_clock::now();
  });
  // Stops only once the server has logged the request; an earlier stop would test a request that
  // never went out.
  ASSERT_TRUE(binnen(5s, [&] { return !server.anfragen().empty(); }));
  auto gestoppt = std::chrono::steady_clock::now();
  d.stopp();
  arbeiter.join();
  EXPECT_LT(zurueck - gestoppt, 500ms);
  EXPECT_FALSE(fehler.empty());
  // The stop is lasting: the same client refuses later requests as well.
  EXPECT_THROW(d.frage("y"), Fehler);
  // Gives a request that slipped out time to reach the protocol before it is counted.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(server.anfragen().size(), 1u) << "a request went out after the stop";
}

// The server replaces each description with the number of the matching line in the prompt. "OK"
// must match the whole name, so it gives 3 and not 1, "OK Google"; the text field is found by its
// role alone and gives 2.
TEST(Lokal, SkriptLoestElementeAusDerListeAuf) {
  OllamaSkript server(json::array(
      {json{{"aktionen", {{{"klick", {{"rolle", "Knopf"}, {"name", "OK"}}}},
                          {{"typ", "tippen"}, {"id", {{"rolle", "Textfeld"}}}, {"text", "Hallo"}}}}}}));
  LokalerDenker d(an(server.port));
  std::string listing =
      "AKTIVES PROGRAMM: Test\nFENSTER: F\nELEMENTE:\n1 Knopf „OK Google“\n2 Textfeld = alt [aktiv]\n3 Knopf „OK“";
  EXPECT_EQ(json::parse(d.frage(listing)),
            json::parse(R"({"aktionen":[{"typ":"klick","id":3},{"typ":"tippen","id":2,"text":"Hallo"}]})"));
}

TEST(Vorwaermen, SendetVierGliederImHintergrund) {
  OllamaSkript server(json::array());
  auto anfang = std::chrono::steady_clock::now();
  LokalerDenker::vorwaermen(server.port);
  // The call returns before the request is done, so the protocol has to be polled below.
  EXPECT_LT(std::chrono::steady_clock::now() - anfang, 100ms);
  ASSERT_TRUE(binnen(5s, [&] { return !server.anfragen().empty(); }));
  // Compares the whole body, so any further field fails; num_ctx is the same 12288 that a real
  // request carries.
  EXPECT_EQ(server.anfragen()[0]["body"],
            json::parse(R"({"model":"qwen3:8b","messages":[],"keep_alive":"5m","options":{"num_ctx":12288}})"));
}

// Nothing is returned to check. The pause keeps the test running while the background attempt
// fails, so a crash there would show up here.
TEST(Vorwaermen, OhneServerGeschiehtNichts) {
  LokalerDenker::vorwaermen(freierPort());
  std::this_thread::sleep_for(200ms);
}

}  // namespace
}  // namespace pelkon
