// Pressing and typing: which means reach the element, and what the model is told about it.

#include <nlohmann/json.hpp>

#include <algorithm>

#include "input/tasten.h"
#include "umgebung.h"

namespace pelkon::testlauf {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One reply with the action, then fertig; returns the action's history line.
std::string einmal(Umgebung& u, const std::string& aktion) {
  u.antworten = {antwort(aktion), fertig("Ende.")};
  EXPECT_EQ(u.los("mach"), "Ende.");
  return u.verlauf().empty() ? "" : u.verlauf()[0];
}

// ---- pressing ----

TEST(Druecken, ZeileWirdAusgewaehltUndFeldFokussiertStattGedrueckt) {
  Umgebung u;
  SimProgramm& p = u.desktop.programm("Dateien", 4711);
  SimElement& f = p.fenster("Liste", {0, 0, 800, 600});
  SimElement& waehlbar = f.zeile({0, 0, 800, 20}).setze(Attribut::titel, "brief.txt");
  SimElement& stur = f.zeile({0, 20, 800, 20})
                         .setze(Attribut::titel, "bild.png")
                         .verbiete(Attribut::ausgewaehlt)
                         .aktion(Handlung::druecken);
  SimElement& feld = f.feld("Suche", {0, 100, 200, 20}).aktion(Handlung::druecken);
  u.antworten = {antwort(R"({"typ":"klick","id":1})"), antwort(R"({"typ":"klick","id":2})"),
                 antwort(R"({"typ":"klick","id":3})"), fertig("Ende.")};
  ASSERT_EQ(u.los("mach"), "Ende.");
  EXPECT_TRUE(waehlbar.ausgewaehlt());
  EXPECT_EQ(waehlbar.gedrueckt(), 0);
  EXPECT_FALSE(stur.ausgewaehlt());
  EXPECT_EQ(stur.gedrueckt(), 1);
  EXPECT_TRUE(feld.fokussiert());
  EXPECT_EQ(feld.gedrueckt(), 0);
  EXPECT_THAT(u.desktop.maeuse(), IsEmpty());
}

TEST(Druecken, KlicktMitDerMausNurInDasZielprogramm) {
  for (const bool verdeckt : {false, true}) {
    SCOPED_TRACE(verdeckt ? "verdeckt" : "frei");
    Umgebung u;
    u.notizen();
    u.ok->ohneAktion(Handlung::druecken);
    u.desktop.bewegeZeiger({500, 500});
    if (verdeckt) {
      u.desktop.programm("Fremd", 99).fenster("Drüber", {0, 0, 300, 100});
    }
    const std::string zeile = einmal(u, R"({"typ":"klick","id":1})");
    if (verdeckt) {
      EXPECT_EQ(zeile, "1. „OK“ ließ sich nicht auslösen");
      EXPECT_THAT(u.desktop.maeuse(), IsEmpty());
      EXPECT_EQ(u.ok->geklickt(), 0);
    } else {
      EXPECT_EQ(zeile, "1. „OK“ geklickt");
      EXPECT_THAT(u.desktop.maeuse(), ElementsAre(MausEreignis{{50, 25}, true}, MausEreignis{{50, 25}, false}));
      EXPECT_EQ(u.ok->geklickt(), 1);
      // The pointer goes back where the user left it.
      EXPECT_EQ(u.desktop.zeigerWege().back(), (Punkt{500, 500}));
    }
  }
}

TEST(Druecken, EinDrueckenDasNichtFertigMeldetGiltAlsGedrueckt) {
  Umgebung u;
  u.notizen();
  u.ok->aktion(Handlung::druecken, {}, status::kannNichtFertig);
  EXPECT_EQ(einmal(u, R"({"typ":"klick","id":1})"), "1. „OK“ geklickt");
  EXPECT_THAT(u.desktop.maeuse(), IsEmpty());
}

// ---- typing ----

TEST(Tippen, HaengtAnVorhandenenTextAn) {
  Umgebung u;
  u.notizen();
  // Focusing selects the whole text: without moving the caret the text would be replaced.
  u.name->setze(Attribut::wert, "Grüße 🙂");
  EXPECT_EQ(einmal(u, R"({"typ":"tippen","id":3,"text":" und mehr"})"), "1. „und mehr“ in „Name“ geschrieben");
  EXPECT_EQ(u.name->wert(), "Grüße 🙂 und mehr");
  EXPECT_EQ(u.name->wertGesetzt(), 0);
  EXPECT_EQ(u.desktop.getippt(4711), " und mehr");
  for (const auto& t : u.desktop.tasten()) EXPECT_EQ(t.marke, marke);
}

TEST(Tippen, OhneNummerInsAktiveFeld) {
  for (const std::string aktion : {R"({"typ":"tippen","text":"Milch"})", R"({"typ":"tippen","id":0,"text":"Milch"})",
                                   R"({"typ":"tippen","id":300,"text":"Milch"})"}) {
    SCOPED_TRACE(aktion);
    Umgebung u;
    SimProgramm& p = u.notizen();
    p.fokussiere(*u.name);
    EXPECT_EQ(einmal(u, aktion), "1. „Milch“ in „aktives Feld“ geschrieben");
    EXPECT_EQ(u.name->wert(), "Milch");
  }
  Umgebung u;
  u.notizen();
  EXPECT_EQ(einmal(u, R"({"typ":"tippen","text":"Milch"})"), "1. Kein Feld aktiv");
  EXPECT_THAT(u.desktop.tasten(), IsEmpty());
}

TEST(Tippen, PasswortfelderNie) {
  // Focused, and chosen by number while the focus sits in a password field that the chosen element cannot take.
  for (const bool mitNummer : {false, true}) {
    SCOPED_TRACE(mitNummer ? "mit Nummer" : "aktives Feld");
    Umgebung u;
    SimProgramm& p = u.notizen();
    SimElement& geheim = u.fenster->passwort("Kennwort", {10, 100, 200, 24});
    p.fokussiere(geheim);
    u.name->verbiete(Attribut::fokussiert);
    const std::string aktion =
        mitNummer ? R"({"typ":"tippen","id":3,"text":"hunter2"})" : R"({"typ":"tippen","text":"hunter2"})";
    EXPECT_EQ(einmal(u, aktion), "1. Passwortfelder füllt Pelkon nie aus");
    EXPECT_THAT(u.desktop.tasten(), IsEmpty());
    EXPECT_EQ(geheim.wert(), "");
  }
}

struct Ankunft {
  std::string fall;
  std::function<void(Umgebung&)> vorbereiten;
  std::string zeile;
  bool weiter;  // the next action of the reply runs (screen unchanged)
  std::optional<std::string> wert = std::nullopt;  // what the field holds afterwards, where it matters
};

TEST(Tippen, PrueftObDerTextAnkam) {
  const Ankunft faelle[] = {
      {"Feld nimmt Tasten", [](Umgebung&) {}, "1. „Milch“ in „Name“ geschrieben", true},
      {"Feld nimmt nur den Wert", [](Umgebung& u) { u.name->nimmtTasten(false); },
       "1. „Milch“ in „Name“ geschrieben", true},
      {"Feld nimmt gar nichts",
       [](Umgebung& u) {
         u.name->nimmtTasten(false);
         u.name->verbiete(Attribut::wert);
       },
       "1. Text ließ sich nicht in „Name“ schreiben", false},
      {"eigenes Element ohne Wert",
       [](Umgebung& u) {
         SimElement& leinwand = u.fenster->gruppe({300, 300, 100, 100});
         leinwand.erlaube(Attribut::fokussiert);
         u.desktop.programmMitPid(4711)->fokussiere(leinwand);
       },
       "1. „Milch“ in „aktives Feld“ geschrieben, Wirkung an der Anzeige prüfen", false},
      // The window lost the keyboard after "Mi": the field gets the whole text another way.
      {"Feld verliert die Tastatur mitten im Text", [](Umgebung& u) { u.desktop.tastenGrenze(4); },
       "1. „Milch“ in „Name“ geschrieben", true, "Milch"},
      {"eigenes Element, Tasten verweigert",
       [](Umgebung& u) {
         SimElement& leinwand = u.fenster->gruppe({300, 300, 100, 100});
         leinwand.erlaube(Attribut::fokussiert);
         u.desktop.programmMitPid(4711)->fokussiere(leinwand);
         u.desktop.tastenGrenze(0);
       },
       "1. Text ließ sich nicht in „aktives Feld“ schreiben", false},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    Umgebung u;
    u.notizen();
    f.vorbereiten(u);
    const bool mitNummer = f.fall.starts_with("Feld");
    u.antworten = {antwort(std::string(mitNummer ? R"({"typ":"tippen","id":3,"text":"Milch"})"
                                                 : R"({"typ":"tippen","text":"Milch"})") +
                           R"(,{"typ":"menue","text":"Neu"})"),
                   fertig("Ende.")};
    EXPECT_EQ(u.los("mach"), "Ende.");
    ASSERT_FALSE(u.verlauf().empty());
    EXPECT_EQ(u.verlauf()[0], f.zeile);
    EXPECT_EQ(u.neu, f.weiter ? 1 : 0);
    if (f.wert) {
      EXPECT_EQ(u.name->wert(), *f.wert);
    }
  }
}

// Keys go where the focus is: a field that does not take the focus gets no key (the one that kept it none
// either), but its text through the field itself, or a click into it first where that focuses it.
TEST(Tippen, NurInsFeldMitDemFokus) {
  struct Fall {
    std::string fall;
    std::function<void(Umgebung&, SimElement& suche)> vorbereiten;
    std::string zeile;
    bool getippt;  // the text went in as keys
  };
  const Fall faelle[] = {
      {"Fokus geht nicht, Wert schon", [](Umgebung&, SimElement&) {}, "1. „Brot“ in „Name“ geschrieben", false},
      {"Fokus geht nicht, Wert auch nicht", [](Umgebung& u, SimElement&) { u.name->verbiete(Attribut::wert); },
       "1. Text ließ sich nicht in „Name“ schreiben", false},
      {"Klick ins Feld fokussiert",
       [](Umgebung& u, SimElement&) {
         u.name->beiKlick([&u] { u.desktop.programmMitPid(4711)->fokussiere(*u.name); });
       },
       "1. „Brot“ in „Name“ geschrieben", true},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    Umgebung u;
    SimProgramm& p = u.notizen();
    SimElement& suche = u.fenster->feld("Suchen", {10, 90, 200, 24});
    p.fokussiere(suche);
    u.name->verbiete(Attribut::fokussiert);
    f.vorbereiten(u, suche);
    EXPECT_EQ(einmal(u, R"({"typ":"tippen","id":3,"text":"Brot"})"), f.zeile);
    EXPECT_EQ(suche.wert(), "");
    EXPECT_EQ(u.name->wert(), f.zeile.find("geschrieben") != std::string::npos ? "Brot" : "");
    EXPECT_EQ(u.desktop.getippt(4711), f.getippt ? "Brot" : "");
  }
}

// Return after such a text goes to the field only: not while another element holds the focus, but after
// the click into it where the program reports no focus at all (GTK 4 reports none).
TEST(Tippen, EingabeNurInsFeld) {
  for (const bool andererFokus : {true, false}) {
    SCOPED_TRACE(andererFokus ? "anderes Feld fokussiert" : "kein Fokus gemeldet");
    Umgebung u;
    SimProgramm& p = u.notizen();
    SimElement& suche = u.fenster->feld("Suchen", {10, 90, 200, 24});
    if (andererFokus) p.fokussiere(suche);
    u.name->verbiete(Attribut::fokussiert);
    u.ja = {true};  // the note program's name reads like a browser's
    const std::string zeile = einmal(u, R"({"typ":"tippen","id":3,"text":"Brot","enter":true})");
    EXPECT_EQ(u.name->wert(), "Brot");
    const auto tasten = u.desktop.tasten();
    if (andererFokus) {
      EXPECT_EQ(zeile, "1. „Brot“ in „Name“ geschrieben, Eingabe ging nicht");
      EXPECT_THAT(tasten, IsEmpty());
    } else {
      EXPECT_EQ(zeile, "1. „Brot“ in „Name“ geschrieben und Eingabe gedrückt");
      ASSERT_EQ(tasten.size(), 2u);
      EXPECT_EQ(tasten[0].code, 36);
    }
  }
}

// A number field holds one number: what is typed replaces it, and only exactly that number counts as typed.
TEST(Tippen, ZahlenfeldBekommtDieZahlStattIhrerAnhaengung) {
  struct Fall {
    std::string fall;
    std::function<void(Umgebung&)> vorbereiten;
    std::string zeile;
    std::string wert;
  };
  const Fall faelle[] = {
      {"Auswahl geht", [](Umgebung&) {}, "1. „12“ in „Anzahl“ geschrieben", "12"},
      // The selection through the interface does not take: Control+A chooses the number instead.
      {"nur Strg+A wählt",
       [](Umgebung& u) {
         u.name->verbiete(Attribut::auswahlBereich);
       },
       "1. „12“ in „Anzahl“ geschrieben", "12"},
      {"Feld hängt an und nimmt keinen Wert",
       [](Umgebung& u) {
         SimElement* feld = u.name;
         feld->verbiete(Attribut::wert).beiWert([feld](const std::string& v) {
           if (v == "12") feld->setze(Attribut::wert, "112");
         });
       },
       "1. „Anzahl“ zeigt „112“ statt „12“", "112"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    Umgebung u;
    u.notizen();
    u.name->setze(Attribut::titel, "Anzahl").setze(Attribut::unterrolle, "AXNumberField").setze(Attribut::wert, "1");
    f.vorbereiten(u);
    EXPECT_EQ(einmal(u, R"({"typ":"tippen","id":3,"text":"12"})"), f.zeile);
    EXPECT_EQ(u.name->wert(), f.wert);
  }
}

TEST(Tippen, EigenesElementOhneListeGiltAlsGescheitert) {
  Umgebung u;
  SimProgramm& p = u.desktop.programm("Malen", 4711);
  SimElement& leinwand = p.fenster("Bild", {0, 0, 800, 600}).gruppe({0, 0, 800, 600});
  leinwand.erlaube(Attribut::fokussiert);
  p.fokussiere(leinwand);
  EXPECT_EQ(einmal(u, R"({"typ":"tippen","text":"Milch"})"), "1. Text ließ sich nicht in „aktives Feld“ schreiben");
}

TEST(Tippen, EingabeFragtNurInBotenUndBrowsern) {
  struct Fall {
    std::string programm;
    std::vector<std::string> weitereNamen;
    bool fragt;
  };
  const Fall faelle[] = {
      {"Mail", {}, true},        {"Safari", {}, true},       {"whatsapp", {}, true},
      {"Texteditor", {}, false}, {"Post", {"thunderbird-mail"}, true},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.programm);
    Umgebung u;
    u.notizen(f.programm).weitereNamen(f.weitereNamen);
    u.ja = {true};
    EXPECT_EQ(einmal(u, R"({"typ":"tippen","id":3,"text":"Hallo","enter":true})"),
              "1. „Hallo“ in „Name“ geschrieben und Eingabe gedrückt");
    EXPECT_EQ(u.fragen.size(), f.fragt ? 1u : 0u);
    const auto tasten = u.desktop.tasten();
    ASSERT_GE(tasten.size(), 2u);
    EXPECT_EQ(tasten[tasten.size() - 2].code, 36);
  }
}

TEST(Tippen, EineVerweigerteEingabeGiltNichtAlsGedrueckt) {
  Umgebung u;
  u.notizen("Texteditor");
  // The ten key events of "Hallo" go out, then the window loses the keyboard before Return.
  u.desktop.tastenGrenze(10);
  u.antworten = {antwort(R"({"typ":"tippen","id":3,"text":"Hallo","enter":true},{"typ":"fertig","text":"verworfen"})"),
                 fertig("Ende.")};
  EXPECT_EQ(u.los("mach"), "Ende.");
  EXPECT_THAT(u.verlauf(), ElementsAre("1. „Hallo“ in „Name“ geschrieben, Eingabe ging nicht"));
  EXPECT_EQ(u.name->wert(), "Hallo");
}

TEST(Tippen, KuerztDenTextInDerZeile) {
  Umgebung u;
  u.notizen();
  const std::string lang(100, 'a');
  EXPECT_EQ(einmal(u, R"({"typ":"tippen","id":3,"text":")" + lang + R"("})"),
            "1. „" + std::string(80, 'a') + "…“ in „Name“ geschrieben");
  EXPECT_EQ(u.name->wert(), lang);
}

}  // namespace
}  // namespace pelkon::testlauf

namespace pelkon::testlauf {
namespace {

// Whether any key event went out that acts on the window instead of writing: Return, Tab, or a character
// event carrying a control character.
bool tasteVerlaesstFeld(const std::vector<TastenEreignis>& tasten) {
  for (const auto& t : tasten) {
    if (t.code == 36 || t.code == 48) return true;
    for (unsigned char c : t.text)
      if (c < 0x20 || c == 0x7F) return true;
    // C1 controls (NEL among them) and the line and paragraph separators.
    for (size_t i = 0; i + 1 < t.text.size(); ++i)
      if (t.text[i] == '\xC2' && static_cast<unsigned char>(t.text[i + 1]) <= 0x9F) return true;
    if (t.text.find("\u2028") != std::string::npos || t.text.find("\u2029") != std::string::npos) return true;
  }
  return false;
}

// Typed text stays text: a line break or tab never becomes Return or Tab, which would press the default
// button, move on to the next field (a password field) or send a message without asking.
TEST(Tippen, ZeilenumbruchUndTabWerdenNieZuTasten) {
  struct Fall {
    std::string fall, programm, text;
    bool mehrzeilig;
    std::string wert;
  };
  const Fall faelle[] = {
      {"einzeilig", "Notizen", "Bonn\nKöln", false, "BonnKöln"},
      {"in das Passwortfeld tabben", "Notizen", "Anna\tGEHACKT", false, "AnnaGEHACKT"},
      {"zum Knopf tabben", "Notizen", "a\t\t ", false, "a "},
      {"im Messenger abschicken", "WhatsApp", "hallo\n", false, "hallo"},
      {"Steuerzeichen", "Notizen", "a\x1b\b\x7f\r\x01z\xc2\x9b", false, "az"},
      {"mehrzeilig", "Notizen", "Zeile 1\r\nZeile 2\tEnde\x1b", true, "Zeile 1\nZeile 2\tEnde"},
      {"mehrzeilig im Messenger", "WhatsApp", "hallo\n", true, "hallo\n"},
      {"nur Umbrüche, mehrzeilig", "Notizen", "\n\n", true, "\n\n"},
      // Every other way of writing a line break is one too: the line and paragraph separators, NEL,
      // vertical tab, form feed and a lone CR.
      {"andere Umbrüche", "Notizen", "a\u2028b\u2029c\u0085d\ve\ff\rg", false, "abcdefg"},
      {"andere Umbrüche im Messenger", "WhatsApp", "hallo\u2028", false, "hallo"},
      {"andere Umbrüche, mehrzeilig", "Notizen", "a\u2028b\u2029c\u0085d\ve\ff\rg\r\n", true, "a\nb\nc\nd\ne\nf\ng\n"},
      // Invisible and bidirectional characters are text, typed as such.
      {"unsichtbare Zeichen", "Notizen", "a\u200Bb\u202Ec\u2066d\uFEFFe\u00ADf", false, "a\u200Bb\u202Ec\u2066d\uFEFFe\u00ADf"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    Umgebung u;
    u.notizen(f.programm);
    SimElement& geheim = u.fenster->passwort("Passwort", {10, 80, 200, 24});
    SimElement& text = u.fenster->textfeld("Text", {10, 110, 400, 200});
    SimElement& ziel = f.mehrzeilig ? text : *u.name;
    const int id = f.mehrzeilig ? 4 : 3;  // OK, Senden, Name, Text; the password field is not listed
    nlohmann::json aktion = {{"typ", "tippen"}, {"id", id}, {"text", f.text}};
    u.antworten = {antwort(aktion.dump()), fertig("Ende.")};
    EXPECT_EQ(u.los("schreib"), "Ende.");
    EXPECT_EQ(ziel.wert(), f.wert);
    EXPECT_FALSE(tasteVerlaesstFeld(u.desktop.tasten()));
    EXPECT_EQ(geheim.wert(), "");
    EXPECT_FALSE(geheim.fokussiert());
    EXPECT_TRUE(ziel.fokussiert());
    EXPECT_EQ(u.ok->gedrueckt() + u.senden->gedrueckt(), 0);
    EXPECT_THAT(u.fragen, IsEmpty());
  }
}

TEST(Tippen, NurSteuerzeichenInEinemEinzeiligenFeldIstKeinText) {
  Umgebung u;
  u.notizen();
  EXPECT_EQ(einmal(u, R"({"typ":"tippen","id":3,"text":"\n\t"})"), "1. Zum Tippen fehlte der Text");
  EXPECT_THAT(u.desktop.tasten(), IsEmpty());
}

// Return comes only from "enter", through its rule, once.
TEST(Tippen, ReturnNurFuerEnter) {
  Umgebung u;
  u.notizen("Texteditor");
  EXPECT_EQ(einmal(u, R"({"typ":"tippen","id":3,"text":"Bonn\nKöln","enter":true})"),
            "1. „Bonn Köln“ in „Name“ geschrieben und Eingabe gedrückt");
  const auto tasten = u.desktop.tasten();
  EXPECT_EQ(std::count_if(tasten.begin(), tasten.end(), [](const TastenEreignis& t) { return t.code == 36; }), 2);
  EXPECT_EQ(tasten.back().code, 36);
  EXPECT_EQ(u.name->wert(), "BonnKöln");
}

// A multi-line field that takes no text at the caret (a browser's) gets no key for the break either.
TEST(Tippen, MehrzeiligOhneEinfuegenScheitertOhneTaste) {
  Umgebung u;
  u.notizen();
  SimElement& text = u.fenster->textfeld("Text", {10, 110, 400, 200});
  text.verbiete(Attribut::ausgewaehlterText).verbiete(Attribut::wert);
  EXPECT_EQ(einmal(u, R"({"typ":"tippen","id":4,"text":"eins\nzwei"})"), "1. Text ließ sich nicht in „Text“ schreiben");
  EXPECT_FALSE(tasteVerlaesstFeld(u.desktop.tasten()));
  EXPECT_EQ(text.wert(), "eins");
}

}  // namespace
}  // namespace pelkon::testlauf
