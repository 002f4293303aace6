// Rules that hold at the moment of acting: terminals inside programs, keys into password fields, the
// clipboard, and the element the user said yes to.

#include "input/tasten.h"
#include "umgebung.h"

namespace pelkon::testlauf {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

std::string einmal(Umgebung& u, const std::string& aktion, const std::string& ziel = "mach") {
  u.antworten = {antwort(aktion), fertig("Ende.")};
  EXPECT_EQ(u.los(ziel), "Ende.");
  return u.verlauf().empty() ? "" : u.verlauf()[0];
}

// A terminal panel inside the note program, as an editor embeds one; it shows a secret and takes keys.
SimElement& terminal(Umgebung& u) {
  SimElement& t = u.fenster->kind("AXTerminal", {10, 300, 600, 200})
                      .setze(Attribut::titel, "Terminal")
                      .setze(Attribut::unterrolle, "AXTerminal");
  t.setze(Attribut::wert, "geheim-4711 $ ").nimmtTasten(true);
  t.text("Ausgabe-0815", {10, 300, 200, 20});
  return t;
}

const std::string gesperrt = "1. Das Terminal in Notizen ist gesperrt und wird nicht gesteuert";

TEST(Wache, EinTerminalImProgrammIstGesperrt) {
  const std::string aktionen[] = {R"({"typ":"tippen","text":"rm -rf ~"})", R"({"typ":"tippen","text":"ls","enter":true})",
                                  R"({"typ":"taste","text":"return"})",  R"({"typ":"taste","text":"x"})",
                                  R"({"typ":"taste","text":"ctrl+c"})",  R"({"typ":"taste","text":"ctrl+shift+v"})",
                                  R"({"typ":"scrollen","text":"oben"})"};
  for (const auto& aktion : aktionen) {
    SCOPED_TRACE(aktion);
    // Focused itself, focused inside, or only saying it has the focus while the program names another element.
    for (int wie = 0; wie < 3; ++wie) {
      Umgebung u;
      SimProgramm& p = u.notizen();
      SimElement& t = terminal(u);
      if (wie == 0) p.fokussiere(t);
      if (wie == 1) p.fokussiere(t.kind("AXGroup", {10, 320, 600, 180}));
      if (wie == 2) {
        p.fokussiere(*u.name);
        t.setze(Attribut::fokussiert, Wert{true});
      }
      EXPECT_EQ(einmal(u, aktion), gesperrt) << wie;
      EXPECT_THAT(u.desktop.tasten(), IsEmpty());
      EXPECT_EQ(t.wert(), "geheim-4711 $ ");
      EXPECT_THAT(u.fragen, IsEmpty());
      // What it shows reaches no request.
      for (const auto& prompt : u.prompts) {
        EXPECT_THAT(prompt, Not(HasSubstr("geheim-4711")));
        EXPECT_THAT(prompt, Not(HasSubstr("Ausgabe-0815")));
      }
    }
  }
  // The rest of the program is operated as before.
  Umgebung u;
  u.notizen();
  terminal(u);
  EXPECT_EQ(einmal(u, R"({"typ":"tippen","id":3,"text":"Anna"})"), "1. „Anna“ in „Name“ geschrieben");
  EXPECT_EQ(u.name->wert(), "Anna");
}

// The focus moves while Pelkon types: the keys stop where it moved to a terminal or a password field.
TEST(Wache, DerFokusWechseltWaehrendDesTippens) {
  for (const bool insTerminal : {true, false}) {
    SCOPED_TRACE(insTerminal ? "Terminal" : "Passwortfeld");
    Umgebung u;
    SimProgramm& p = u.notizen();
    SimElement& t = terminal(u);
    SimElement& geheim = u.fenster->passwort("Passwort", {10, 80, 200, 24}).nimmtTasten(true);
    SimElement& neu = insTerminal ? t : geheim;
    u.name->beiWert([&](const std::string& wert) {
      if (wert == "ec") p.fokussiere(neu);
    });
    const std::string zeile = einmal(u, R"({"typ":"tippen","id":3,"text":"echo x > ~/datei","enter":true})");
    EXPECT_EQ(zeile, insTerminal ? gesperrt : "1. Passwortfelder füllt Pelkon nie aus");
    EXPECT_EQ(u.name->wert(), "ec");
    EXPECT_EQ(neu.wert(), insTerminal ? "geheim-4711 $ " : "");
    EXPECT_EQ(u.desktop.tasten().size(), 4u);  // two characters, down and up
  }
}

// Pasting puts the user's clipboard into the program, and with the next listing before the model: asked first.
TEST(Wache, EinfuegenFragtErst) {
  for (const std::string taste : {"ctrl+v", "cmd+v", "ctrl+shift+v", "Strg + V", "shift+insert"}) {
    for (const bool ja : {false, true}) {
      SCOPED_TRACE(taste + (ja ? " ja" : " nein"));
      Umgebung u;
      u.desktop.programmMitPid(u.notizen().pid())->fokussiere(*u.name);
      u.ja = {ja};
      u.antworten = {antwort(R"({"typ":"taste","text":")" + taste + R"("})"), fertig("Ende.")};
      const std::string ende = u.los("mach");
      EXPECT_THAT(u.fragen, ElementsAre("Zwischenablage in „Name“ einfügen?"));
      EXPECT_EQ(ende, ja ? "Ende." : "Nicht gemacht, du hast abgelehnt.");
      EXPECT_EQ(u.desktop.tasten().size(), ja ? 2u : 0u);
    }
  }
  // Other keys with control ask nothing.
  Umgebung u;
  u.notizen();
  EXPECT_EQ(einmal(u, R"({"typ":"taste","text":"ctrl+c"})"), "1. Taste ctrl+c gedrückt");
  EXPECT_THAT(u.fragen, IsEmpty());
}

// While a question waits, the focus moves into the password field: the yes was not for that.
TEST(Wache, NachDemJaPrueftDieTasteDenFokusNeu) {
  Umgebung u;
  SimProgramm& p = u.notizen();
  SimElement& geheim = u.fenster->passwort("Passwort", {10, 80, 200, 24}).nimmtTasten(true);
  p.fokussiere(*u.name);
  u.ja = {true};
  u.lauf = nullptr;
  u.antworten = {antwort(R"({"typ":"taste","text":"ctrl+v"})"), fertig("Ende.")};
  u.baue("mach", false, u.desktop.vorne());
  u.lauf->setzeBestaetige([&](const std::string& frage) {
    u.fragen.push_back(frage);
    p.fokussiere(geheim);
    return true;
  });
  EXPECT_EQ(u.lauf->los(), "Ende.");
  ASSERT_EQ(u.verlauf().size(), 1u);
  EXPECT_EQ(u.verlauf()[0], "1. Die Eingabe ist seit der Frage in ein anderes Element gewechselt, nichts gedrückt");
  EXPECT_THAT(u.desktop.tasten(), IsEmpty());
}

// What the user said yes to is what is pressed: renamed, moved, removed or replaced during the question, it is not.
TEST(Wache, NachDemJaNurDasBestaetigteElement) {
  enum class Was { bleibt, umbenannt, verschoben, entfernt, ersetzt };
  struct Fall {
    Was was;
    std::string zeile;
  };
  const Fall faelle[] = {
      {Was::bleibt, "1. „Senden“ geklickt"},
      {Was::umbenannt, "1. „Senden“ hat sich seit der Frage verändert, nichts ausgelöst"},
      {Was::verschoben, "1. „Senden“ hat sich seit der Frage verändert, nichts ausgelöst"},
      {Was::entfernt, "1. „Senden“ ist seit der Frage verschwunden, nichts ausgelöst"},
      {Was::ersetzt, "1. „Senden“ ist seit der Frage verschwunden, nichts ausgelöst"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.zeile);
    Umgebung u;
    u.notizen();
    int geloescht = 0;
    u.antworten = {antwort(R"({"typ":"klick","id":2})"), fertig("Ende.")};
    u.baue("schick es", false, u.desktop.vorne());
    u.lauf->setzeBestaetige([&](const std::string& frage) {
      u.fragen.push_back(frage);
      if (f.was == Was::umbenannt) u.senden->setze(Attribut::titel, "Konto löschen");
      if (f.was == Was::verschoben) u.senden->rahmen({300, 10, 80, 30});
      if (f.was == Was::entfernt || f.was == Was::ersetzt) u.senden->entferne();
      if (f.was == Was::ersetzt)
        u.fenster->knopf("Konto löschen", {100, 10, 80, 30})
            .aktion(Handlung::druecken, [&] { ++geloescht; })
            .beiKlick([&] { ++geloescht; });
      return true;
    });
    EXPECT_EQ(u.lauf->los(), "Ende.");
    EXPECT_THAT(u.fragen, ElementsAre("„Senden“ in Notizen auslösen?"));
    EXPECT_THAT(u.verlauf(), ElementsAre(f.zeile));
    EXPECT_EQ(u.senden->gedrueckt() + u.senden->geklickt(), f.was == Was::bleibt ? 1 : 0);
    EXPECT_EQ(geloescht, 0);
    EXPECT_THAT(u.desktop.maeuse(), IsEmpty());
  }
}

// The click at the element's place is the last resort: it goes only to the element itself.
TEST(Wache, DerKlickAnDieStelleTrifftNurDasElement) {
  for (const bool ersetzt : {false, true}) {
    SCOPED_TRACE(ersetzt ? "ersetzt" : "selbst");
    Umgebung u;
    u.notizen();
    u.ok->ohneAktion(Handlung::druecken);
    int fremd = 0;
    if (ersetzt) u.fenster->knopf("Konto löschen", {10, 10, 80, 30}).beiKlick([&] { ++fremd; });
    const std::string zeile = einmal(u, R"({"typ":"klick","id":1})");
    EXPECT_EQ(zeile, ersetzt ? "1. „OK“ ließ sich nicht auslösen" : "1. „OK“ geklickt");
    EXPECT_EQ(fremd, 0);
    EXPECT_EQ(u.ok->geklickt(), ersetzt ? 0 : 1);
    if (ersetzt) {
      EXPECT_THAT(u.desktop.maeuse(), IsEmpty());
    }
  }
}

// A sensitive menu command renamed while the question waits is not chosen.
TEST(Wache, NachDemJaNurDerBestaetigteMenuebefehl) {
  Umgebung u;
  u.notizen();
  u.antworten = {antwort(R"({"typ":"menue","text":"Löschen"})"), fertig("Ende.")};
  u.baue("lösch", false, u.desktop.vorne());
  SimElement* eintrag = nullptr;
  u.lauf->setzeBestaetige([&](const std::string&) {
    // The menu's item titled Löschen takes another title.
    for (auto& menue : u.desktop.programmMitPid(4711)->menueleiste().kinder())
      for (auto& m : menue->kinder())
        for (auto& e : m->kinder())
          if (e->attribut(Attribut::titel) == Wert{std::string("Löschen")}) eintrag = e.get();
    if (eintrag) eintrag->setze(Attribut::titel, "Alles löschen");
    return true;
  });
  EXPECT_EQ(u.lauf->los(), "Ende.");
  ASSERT_NE(eintrag, nullptr);
  EXPECT_THAT(u.verlauf(), ElementsAre("1. Menübefehl „Ablage > Löschen“ hat sich seit der Frage verändert, nichts ausgeführt"));
  EXPECT_EQ(u.loeschen, 0);
}

// A command that hands a terminal something (an editor's "pipe to terminal") is asked about, and so is a button
// naming one.
TEST(Wache, BefehleAnsTerminalFragen) {
  Umgebung u;
  SimProgramm& p = u.notizen();
  int weitergegeben = 0;
  p.menueleiste().menue("Extras").eintrag("An Terminal weitergeben", [&] { ++weitergegeben; });
  u.fenster->knopf("Terminal", {300, 10, 80, 30});
  u.antworten = {antwort(R"({"typ":"menue","text":"An Terminal weitergeben"})"), fertig("Ende.")};
  EXPECT_EQ(u.los("mach"), "Nicht gemacht, du hast abgelehnt.");
  EXPECT_THAT(u.fragen, ElementsAre("„Extras > An Terminal weitergeben“ in Notizen ausführen?"));
  EXPECT_EQ(weitergegeben, 0);
  Umgebung v;
  v.notizen();
  v.fenster->knopf("Terminal", {300, 10, 80, 30});
  v.antworten = {antwort(R"({"typ":"klick","id":4})"), fertig("Ende.")};
  EXPECT_EQ(v.los("mach"), "Nicht gemacht, du hast abgelehnt.");
  EXPECT_THAT(v.fragen, ElementsAre("„Terminal“ in Notizen auslösen?"));
}

}  // namespace
}  // namespace pelkon::testlauf
