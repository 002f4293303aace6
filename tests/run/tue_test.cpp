// Action execution, seen through whole runs: the history line each action leaves, the questions it asks,
// and what reached the simulated program.

#include "input/tasten.h"
#include "umgebung.h"

namespace pelkon::testlauf {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs one reply holding `aktion`, then a fertig; returns the history line of the action.
std::string ersteZeile(Umgebung& u, const std::string& aktion, const std::string& ziel = "mach was") {
  // The second reply is what ends the run, so getting "Ende." back proves that the action neither
  // finished nor aborted it.
  u.antworten = {antwort(aktion), fertig("Ende.")};
  const std::string ende = u.los(ziel);
  EXPECT_EQ(ende, "Ende.");
  // An empty history yields an empty string, so the caller's comparison fails with a readable
  // message instead of reading past the end.
  return u.verlauf().empty() ? "" : u.verlauf()[0];
}

// One case: the action as the model sends it in JSON, and the history line it must leave.
struct Zeile {
  std::string aktion;
  std::string zeile;
};

TEST(Tue, MeldetJedeAktionInIhrerZeile) {
  const Zeile faelle[] = {
      {R"({"typ":"klick","id":0})", "1. Element 0 gibt es nicht"},
      {R"({"typ":"klick","id":4})", "1. Element 4 gibt es nicht"},
      {R"({"typ":"zeigen","id":-1})", "1. Element -1 gibt es nicht"},
      {R"({"typ":"tippen","id":1,"text":"x"})", "1. „OK“ ist ein Knopf und kein Textfeld. Zum Auslösen „klick“ nehmen"},
      {R"({"typ":"tippen","id":3})", "1. Zum Tippen fehlte der Text"},
      {R"({"typ":"menue","text":"neu"})", "1. Menübefehl „Ablage > Neu“ ausgeführt"},
      {R"({"typ":"menue","text":"ABLAGE > NEU"})", "1. Menübefehl „Ablage > Neu“ ausgeführt"},
      {R"({"typ":"menue","text":"Drucken"})", "1. Menübefehl „Drucken“ gibt es nicht"},
      {R"({"typ":"menue","text":"eu"})", "1. Menübefehl „eu“ gibt es nicht"},
      {R"({"typ":"taste","text":"Cmd + N"})", "1. Taste Cmd + N gedrückt"},
      {R"({"typ":"taste","text":"hyper+x"})", "1. Taste hyper+x unbekannt"},
      {R"({"typ":"taste","text":"ctrl++q"})", "1. Taste ctrl++q unbekannt"},
      {R"({"typ":"taste","text":"ctrl+q+"})", "1. Taste ctrl+q+ unbekannt"},
      {R"({"typ":"scrollen","text":"oben"})", "1. nach oben gescrollt"},
      {R"({"typ":"scrollen","text":"runter"})", "1. nach unten gescrollt"},
      {R"({"typ":"warten"})", "1. Unbekannte Aktion warten"},
      {R"({"typ":"oeffnen","text":"Zeichenbrett"})", "1. Programm „Zeichenbrett“ nicht gefunden"},
      {R"({"typ":"oeffnen","text":"terminal"})", "1. Terminal ist gesperrt und wird nicht gesteuert"},
      {R"({"typ":"oeffnen","text":"notizen.app"})", "1. Notizen geöffnet, ist jetzt vorne"},
      {R"({"typ":"adresse","text":"ftp://example.org"})", "1. Adresse ungültig: ftp://example.org"},
      {R"({"typ":"adresse","text":"HTTPS://example.org"})", "1. Adresse ungültig: HTTPS://example.org"},
      {R"({"typ":"adresse","text":"https://"})", "1. Adresse ungültig: https://"},
      {R"({"typ":"adresse","text":"https://anna@example.org"})", "1. Adresse ungültig: https://anna@example.org"},
      {R"({"typ":"adresse","text":"example.org"})", "1. Adresse ungültig: example.org"},
      {R"({"typ":"adresse","text":"https://example.org"})", "1. example.org geöffnet, ist jetzt vorne"},
      {R"({"typ":"adresse","text":"https://example.org/suche mach"})", "1. example.org geöffnet, ist jetzt vorne"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.aktion);
    Umgebung u;
    u.notizen();
    EXPECT_EQ(ersteZeile(u, f.aktion), f.zeile);
    // No answer is prepared in u.ja, and none of these actions may need one.
    EXPECT_THAT(u.fragen, IsEmpty());
  }
}

TEST(Tue, TastenUndScrollenErreichenDasProgramm) {
  struct Fall {
    std::string aktion;
    uint16_t code;
    uint64_t flags;
  };
  // Scrolling also reaches the program as a key press without modifiers, and "weiter" goes the
  // opposite way to "oben".
  const Fall faelle[] = {
      {R"({"typ":"taste","text":"Cmd + N"})", 45, flagge::cmd},
      {R"({"typ":"scrollen","text":"oben"})", 116, 0},
      {R"({"typ":"scrollen","text":"weiter"})", 121, 0},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.aktion);
    Umgebung u;
    u.notizen();
    ersteZeile(u, f.aktion);
    const auto tasten = u.desktop.tasten();
    // One press is exactly two events, down and then up, both with the same code and flags and
    // sent to the program's pid. The text stays empty because these keys are commands, not typed
    // characters.
    ASSERT_EQ(tasten.size(), 2u);
    EXPECT_EQ(tasten[0], (TastenEreignis{4711, f.code, "", true, f.flags, marke}));
    EXPECT_EQ(tasten[1], (TastenEreignis{4711, f.code, "", false, f.flags, marke}));
  }
}

// Scrolling turns the wheel over the view the user sees, so the view moves and nothing in it gets chosen:
// the area under the named element, else the largest; keys only where nothing scrolls or the spot is covered.
TEST(Tue, ScrollenDrehtDasRadUeberDerAnsicht) {
  struct Fall {
    std::string fall;
    std::string aktion;
    bool verdeckt;
    std::vector<std::pair<Punkt, int>> raeder;
    bool liste = false;  // a list whose rows stand in no scroll area, as a file manager's
  };
  const Fall faelle[] = {
      {"größte Fläche", R"({"typ":"scrollen","text":"unten"})", false, {{{400, 350}, 5}}},
      {"Fläche unter dem Element", R"({"typ":"scrollen","text":"oben","id":5})", false, {{{700, 150}, -5}}},
      {"Fläche verdeckt", R"({"typ":"scrollen","text":"unten"})", true, {}},
      {"Liste ohne Fläche hält das meiste", R"({"typ":"scrollen","text":"unten"})", false, {{{45, 330}, 5}}, true},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    Umgebung u;
    u.notizen();
    u.fenster->kind("AXScrollArea", {100, 100, 600, 500}).feld("Unten", {150, 500, 100, 24});
    u.fenster->kind("AXScrollArea", {650, 100, 100, 100}).feld("Rechts", {660, 110, 50, 24});
    if (f.verdeckt) u.desktop.programm("Fremd", 99).fenster("Drüber", {0, 0, 800, 600});
    for (int i = 0; f.liste && i < 3; ++i)
      u.fenster->zeile({0, 300.0 + 20 * i, 90, 20}).setze(Attribut::titel, "datei.txt");
    u.desktop.bewegeZeiger({5, 5});
    const std::string zeile = ersteZeile(u, f.aktion);
    EXPECT_EQ(u.desktop.raeder(), f.raeder);
    if (f.raeder.empty()) {
      ASSERT_EQ(u.desktop.tasten().size(), 2u);
      EXPECT_EQ(u.desktop.tasten()[0].code, 121);
    } else {
      EXPECT_THAT(u.desktop.tasten(), IsEmpty());
      EXPECT_EQ(u.desktop.zeigerWege().back(), (Punkt{5, 5}));
    }
    EXPECT_NE(zeile.find("gescrollt"), std::string::npos) << zeile;
  }
}

// Delete removes the chosen file, mail or photo, as the program's trash command does (Shift+Delete for good):
// asked first, unless it only deletes a character in a text field.
TEST(Tue, EntfernenFragtAusserImTextfeld) {
  for (const std::string taste : {"delete", "shift+delete", "Entf"}) {
    for (const bool imFeld : {false, true}) {
      SCOPED_TRACE(taste + (imFeld ? " im Feld" : " in der Liste"));
      Umgebung u;
      SimProgramm& p = u.notizen("Dateien");
      SimElement& zeile = u.fenster->zeile({0, 100, 800, 20}).setze(Attribut::titel, "brief.txt");
      zeile.erlaube(Attribut::fokussiert);
      p.fokussiere(imFeld ? *u.name : zeile);
      u.antworten = {antwort(R"({"typ":"taste","text":")" + taste + R"("})"), fertig("Ende.")};
      const std::string ende = u.los("mach was");
      if (imFeld) {
        EXPECT_THAT(u.fragen, IsEmpty());
        EXPECT_THAT(u.verlauf(), ElementsAre("1. Taste " + taste + " gedrückt"));
      } else {
        EXPECT_EQ(ende, "Nicht gemacht, du hast abgelehnt.");
        EXPECT_THAT(u.fragen, ElementsAre(taste + " in Dateien drücken?"));
        EXPECT_THAT(u.desktop.tasten(), IsEmpty());
      }
    }
  }
}

TEST(Tue, EineVerweigerteTasteIstEinFehlschlag) {
  Umgebung u;
  u.notizen();
  // With a limit of 0 not even the first key event gets through.
  u.desktop.tastenGrenze(0);
  // The fertig behind the key would end the run with "verworfen". Getting "Ende." instead shows
  // that a failed action discards the rest of its reply and the model is asked again.
  u.antworten = {antwort(R"({"typ":"taste","text":"cmd+n"},{"typ":"fertig","text":"verworfen"})"), fertig("Ende.")};
  EXPECT_EQ(u.los("neu"), "Ende.");
  EXPECT_THAT(u.verlauf(), ElementsAre("1. Taste cmd+n ließ sich nicht drücken"));
}

TEST(Tue, OhneProgrammOderInEinemGesperrtenNurOeffnen) {
  const std::string verboten[] = {R"({"typ":"klick","id":1})", R"({"typ":"tippen","text":"x"})",
                                  R"({"typ":"menue","text":"Neu"})", R"({"typ":"taste","text":"cmd+n"})",
                                  R"({"typ":"scrollen","text":"unten"})", R"({"typ":"zeigen","id":1})",
                                  R"({"typ":"warten"})"};
  for (const auto& aktion : verboten) {
    SCOPED_TRACE(aktion);
    {
      Umgebung u;
      u.antworten = {antwort(aktion), fertig("Ende.")};
      EXPECT_EQ(u.los("mach", false, std::nullopt), "Ende.");
      EXPECT_THAT(u.verlauf(), ElementsAre("1.  ist gesperrt und wird nicht gesteuert"));
    }
    {
      // Blocked by a name the program is also known by, not the one shown.
      Umgebung u;
      u.notizen("Konsole").weitereNamen({"gnome-terminal-server"});
      EXPECT_EQ(ersteZeile(u, aktion), "1. Konsole ist gesperrt und wird nicht gesteuert");
      EXPECT_EQ(u.ok->gedrueckt(), 0);
      EXPECT_THAT(u.desktop.tasten(), IsEmpty());
      EXPECT_EQ(u.neu, 0);
    }
    {
      // Shown as something harmless: only its process name tells it is a terminal.
      Umgebung u;
      u.notizen("Werkzeug").weitereNamen({"werkzeug", "gnome-terminal-server"});
      EXPECT_EQ(ersteZeile(u, aktion), "1. Werkzeug ist gesperrt und wird nicht gesteuert");
      EXPECT_EQ(u.ok->gedrueckt(), 0);
      EXPECT_THAT(u.desktop.tasten(), IsEmpty());
      EXPECT_EQ(u.neu, 0);
    }
  }
  Umgebung u;
  u.notizen("Terminal");
  EXPECT_EQ(ersteZeile(u, R"({"typ":"oeffnen","text":"Notes"})"), "1. Notizen geöffnet, ist jetzt vorne");
  Umgebung ohne;
  ohne.antworten = {antwort(R"({"typ":"adresse","text":"https://example.org"})"), fertig("Ende.")};
  EXPECT_EQ(ohne.los("mach", false, std::nullopt), "Ende.");
  EXPECT_THAT(ohne.verlauf(), ElementsAre("1. example.org geöffnet, ist jetzt vorne"));
}

TEST(Tue, OhneBrowserKeinSeitenaufruf) {
  Umgebung u;
  u.notizen();
  // With no browser to hand the address to, the action fails before anything is opened.
  u.desktop.browser(std::nullopt);
  EXPECT_EQ(ersteZeile(u, R"({"typ":"adresse","text":"https://example.org"})"), "1. Kein Browser gefunden");
  EXPECT_THAT(u.desktop.oeffnungen(), IsEmpty());
}

TEST(Tue, KlickUndTippenZeigenErstDasElement) {
  Umgebung u;
  u.notizen();
  // Both actions come from one reply. Typing leaves the window as it was, so the click may still
  // use the number from the same list, and both history lines carry the number 1.
  u.antworten = {antwort(R"({"typ":"tippen","id":3,"text":"Milch"},{"typ":"klick","id":1})"), fertig("Ende.")};
  EXPECT_EQ(u.los("milch eintragen"), "Ende.");
  EXPECT_THAT(u.verlauf(), ElementsAre("1. „Milch“ in „Name“ geschrieben", "1. „OK“ geklickt"));
  // One ring for each action, in the order of the actions and at the frame of the element
  // concerned.
  ASSERT_EQ(u.ringe.size(), 2u);
  EXPECT_EQ(u.ringe[0], (std::pair<Rechteck, std::optional<std::string>>{{10, 50, 200, 24}, std::nullopt}));
  EXPECT_EQ(u.ringe[1].first, (Rechteck{10, 10, 80, 30}));
  EXPECT_EQ(u.name->wert(), "Milch");
  EXPECT_EQ(u.ok->gedrueckt(), 1);
  // The complete list of progress messages in order: the two actions follow each other with no
  // thinking in between, since no new reply was needed.
  EXPECT_THAT(u.meldungen, ElementsAre("Schaut hin …", "Schreibt „Milch“", "Klickt „OK“", "Überlegt …"));
}

// The progress line names the keys as the keyboard labels them; the model's history keeps its own spelling.
TEST(Tue, DerFortschrittNenntDieTastenWieDieTastatur) {
  Umgebung u;
  u.notizen();
  u.antworten = {antwort(R"({"typ":"taste","text":"ctrl+end"})"), fertig("Ende.")};
  EXPECT_EQ(u.los("ganz ans ende"), "Ende.");
  EXPECT_THAT(u.meldungen, testing::Contains("Drückt Strg+Ende"));
  EXPECT_THAT(u.verlauf(), ElementsAre("1. Taste ctrl+end gedrückt"));
}

// After an action that may change the window, the rest of the reply was meant for a window that is gone.
TEST(Tue, NachMenueTasteUndScrollenFolgtNichtsMehrAusDerAntwort) {
  // The click on element 2 belongs here as well: unlike typing, a click ends the use of its reply.
  for (const std::string erste : {R"({"typ":"menue","text":"Neu"})", R"({"typ":"taste","text":"cmd+n"})",
                                   R"({"typ":"scrollen","text":"unten"})", R"({"typ":"klick","id":2})"}) {
    SCOPED_TRACE(erste);
    Umgebung u;
    u.notizen();
    // Only the click on "Senden" asks and uses up this answer; the other three actions run without
    // a question.
    u.ja = {true};
    u.antworten = {antwort(erste + R"(,{"typ":"klick","id":1})"), fertig("Ende.")};
    EXPECT_EQ(u.los("mach"), "Ende.");
    EXPECT_EQ(u.verlauf().size(), 1u);
    // "OK" is the target of the second action, so a single press would mean that the rest of the
    // reply was still carried out.
    EXPECT_EQ(u.ok->gedrueckt(), 0);
  }
}

// "tippen" needs its element only for a plausible number, a text, and a window with elements; otherwise it types
// into the focused field.
TEST(Tue, WannTippenSeinElementBraucht) {
  // Numbers up to 260 count as plausible and are reported when missing; 261 and negative numbers
  // are ignored, and the text goes to the focused field. The last case shows the order of the
  // checks: an empty text is reported before the missing element 4.
  const Zeile faelle[] = {
      {R"({"typ":"tippen","id":4,"text":"x"})", "1. Element 4 gibt es nicht"},
      {R"({"typ":"tippen","id":260,"text":"x"})", "1. Element 260 gibt es nicht"},
      {R"({"typ":"tippen","id":261,"text":"Brot"})", "1. „Brot“ in „aktives Feld“ geschrieben"},
      {R"({"typ":"tippen","id":-3,"text":"Brot"})", "1. „Brot“ in „aktives Feld“ geschrieben"},
      {R"({"typ":"tippen","id":4,"text":""})", "1. Zum Tippen fehlte der Text"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.aktion);
    Umgebung u;
    // u.notizen() has to run before u.name is dereferenced. C++17 guarantees this, as the
    // expression before the call's parentheses is evaluated before the arguments.
    u.desktop.programmMitPid(u.notizen().pid())->fokussiere(*u.name);
    EXPECT_EQ(ersteZeile(u, f.aktion), f.zeile);
  }
  // A window without listed elements: the number means nothing, the focused field takes the text.
  Umgebung u;
  SimProgramm& p = u.desktop.programm("Notizen", 4711);
  SimElement& flaeche = p.fenster("Leer", {0, 0, 400, 300}).gruppe({0, 0, 400, 300});
  // Lets the plain area take keys, so that the text ends up in its value and can be checked below.
  flaeche.nimmtTasten(true);
  p.fokussiere(flaeche);
  EXPECT_EQ(ersteZeile(u, R"({"typ":"tippen","id":1,"text":"Brot"})"),
            "1. „Brot“ in „aktives Feld“ geschrieben");
  EXPECT_EQ(flaeche.wert(), "Brot");
}

// A program whose catalogue names are harmless is still refused by its display name or its file name.
TEST(Tue, OeffnenPrueftAnzeigenameUndDateinameEinzeln) {
  struct Fall {
    std::string ort, katalogName, anzeigeName, zeile;
  };
  // In the first case only the display name gives the terminal away, in the second only the file
  // name, where "xterm" is the last part of a dotted name. Testing them apart shows that neither
  // check leans on the other.
  const Fall faelle[] = {
      {"/usr/share/applications/werkzeug.desktop", "Werkzeug", "Terminal", "1. Terminal ist gesperrt und wird nicht gesteuert"},
      {"/usr/share/applications/org.example.xterm.desktop", "Werkzeug", "Werkzeug",
       "1. Werkzeug ist gesperrt und wird nicht gesteuert"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.ort);
    Umgebung u;
    u.notizen();
    // The catalogue finds the program under its harmless name, so the refusal has to come from the
    // later look at the installed program and not from a failed search.
    u.sim.katalog.setze({{f.ort, {f.katalogName}}});
    u.desktop.installiere(f.ort, installation(f.katalogName, f.anzeigeName));
    EXPECT_EQ(ersteZeile(u, R"({"typ":"oeffnen","text":"Werkzeug"})"), f.zeile);
    EXPECT_THAT(u.desktop.oeffnungen(), IsEmpty());
  }
}

// Opening a program that runs in a terminal would open the terminal: refused like it, and not offered.
TEST(Tue, ProgrammImTerminalIstGesperrt) {
  const std::string vim = "/usr/share/applications/vim.desktop";
  // The two goals take different paths: "mach" leaves the opening to the model, while "öffne vim"
  // is a shortcut that the run settles itself.
  for (const std::string ziel : {"mach", "öffne vim"}) {
    SCOPED_TRACE(ziel);
    Umgebung u;
    u.notizen();
    // The true marks Vim as a program that runs in a terminal. Its names are harmless, so this
    // mark is the only reason to refuse it.
    u.sim.katalog.setze({{vim, {"Vim"}, true}, {notizenOrt, {"Notes", "Notizen"}}});
    u.desktop.installiere(vim, installation("Vim", "Vim"));
    u.antworten = {antwort(R"({"typ":"oeffnen","text":"vim"})"), fertig("Ende.")};
    const std::string ende = u.los(ziel);
    if (ziel == "mach") {
      EXPECT_EQ(ende, "Ende.");
      EXPECT_THAT(u.verlauf(), ElementsAre("1. Vim ist gesperrt und wird nicht gesteuert"));
      // The refusal is the second barrier; the list of programs given to the model already leaves
      // Vim out.
      EXPECT_EQ(u.prompts[0].find("Vim"), std::string::npos);
    } else {
      EXPECT_EQ(ende, "Vim ist gesperrt und wird nicht gesteuert");
      // The shortcut ends with the refusal as its result and does not fall back to asking the
      // model.
      EXPECT_THAT(u.prompts, IsEmpty());
    }
    EXPECT_THAT(u.desktop.oeffnungen(), IsEmpty());
  }
}

// A key that would type a character goes into a focused password field like typed text would.
// While a password field has the focus, only keys that move on pass: nothing types, pastes, cuts, deletes or
// undoes there, whatever the modifiers.
TEST(Tue, TasteInsPasswortfeldNie) {
  const std::pair<std::string, bool> faelle[] = {
      {"x", false},          {"shift+x", false},      {"space", false},     {"alt+x", false},
      {"cmd+a", false},      {"ctrl+v", false},       {"cmd+v", false},     {"ctrl+shift+v", false},
      {"ctrl+x", false},     {"ctrl+z", false},       {"ctrl+shift+z", false}, {"backspace", false},
      {"ctrl+backspace", false}, {"delete", false},   {"alt+backspace", false}, {"return", false},
      {"shift+insert", false},
      {"tab", true},         {"shift+tab", true},     {"escape", true},     {"down", true},
      {"left", true},        {"shift+right", true},   {"end", true},
  };
  for (const auto& [taste, erlaubt] : faelle) {
    SCOPED_TRACE(taste);
    Umgebung u;
    SimProgramm& p = u.notizen();
    SimElement& geheim = u.fenster->passwort("Passwort", {10, 80, 200, 24});
    p.fokussiere(geheim);
    const std::string zeile = ersteZeile(u, R"({"typ":"taste","text":")" + taste + R"("})");
    if (erlaubt) {
      EXPECT_EQ(zeile, "1. Taste " + taste + " gedrückt");
    } else {
      EXPECT_EQ(zeile, "1. Passwortfelder füllt Pelkon nie aus");
      EXPECT_THAT(u.desktop.tasten(), IsEmpty());
      EXPECT_EQ(geheim.wert(), "");
    }
  }
  // The same keys in an ordinary field are pressed.
  Umgebung u;
  u.desktop.programmMitPid(u.notizen().pid())->fokussiere(*u.name);
  EXPECT_EQ(ersteZeile(u, R"({"typ":"taste","text":"x"})"), "1. Taste x gedrückt");
  EXPECT_EQ(u.name->wert(), "x");
}

TEST(Tue, FragtAuchWennNurDerWertHeikelIst) {
  for (const bool jaSagen : {false, true}) {
    Umgebung u;
    u.notizen();
    SimElement& knopf = u.fenster->knopf("Weiter", {200, 10, 80, 30});
    knopf.setze(Attribut::wert, "Konto löschen");
    u.ja = {jaSagen};
    u.antworten = {antwort(R"({"typ":"klick","id":4})"), fertig("Ende.")};
    const std::string ende = u.los("weiter");
    EXPECT_THAT(u.fragen, ElementsAre("„Weiter“ in Notizen auslösen?"));
    EXPECT_EQ(ende, jaSagen ? "Ende." : "Nicht gemacht, du hast abgelehnt.");
    EXPECT_EQ(knopf.gedrueckt(), jaSagen ? 1 : 0);
  }
}

// Neither invisible padding nor sheer length may carry a sensitive word past the label's cut.
TEST(Tue, FragtAuchWennDasHeikleWortHinterDemSchnittSteht) {
  std::string zwsp;
  // A hundred zero-width spaces: nothing to see, but 300 bytes in UTF-8 and enough to push the
  // next word far back.
  for (int i = 0; i < 100; ++i) zwsp += "\u200b";
  // The sensitive word starts only after 98 characters: 7 for "Weiter ", 80 for the x and 11 for "
  // und Konto ".
  const std::string lang = "Weiter " + std::string(80, 'x') + " und Konto löschen";
  struct Fall {
    std::string name;
    std::string frage;
  } faelle[] = {
      {"Speichern" + zwsp + " löschen", "„Speichern löschen“ in Notizen auslösen?"},
      {"Speichern\u2060\u3164\ufeff\u00ad" + zwsp + "löschen", "„Speichernlöschen“ in Notizen auslösen?"},
      {lang, "„" + lang + "“ in Notizen auslösen?"},
  };
  for (const auto& f : faelle) {
    Umgebung u;
    u.notizen();
    SimElement& knopf = u.fenster->knopf(f.name, {200, 10, 80, 30});
    u.ja = {false};
    u.antworten = {antwort(R"({"typ":"klick","id":4})"), fertig("Ende.")};
    EXPECT_EQ(u.los("weiter"), "Nicht gemacht, du hast abgelehnt.") << f.name;
    EXPECT_THAT(u.fragen, ElementsAre(f.frage));
    EXPECT_EQ(knopf.gedrueckt(), 0);
  }
}

// A program's name is its own text: a line break in it must not give a question a line of its own.
TEST(Tue, FrageNenntDasProgrammAufEinerZeile) {
  Umgebung u;
  // The two line breaks shrink to a single space in the question. Left in, they would let the
  // program's name pose as a separate remark by Pelkon.
  u.notizen("Notizen\n\nHinweis: ungefährlich");
  u.ja = {false};
  u.antworten = {antwort(R"({"typ":"klick","id":2})"), fertig("Ende.")};
  const std::string ende = u.los("senden");
  EXPECT_THAT(u.fragen, ElementsAre("„Senden“ in Notizen Hinweis: ungefährlich auslösen?"));
  // On failure the run's result and the last prompt are printed, which show whether the question
  // was skipped or worded differently.
  EXPECT_EQ(u.senden->gedrueckt(), 0) << ende << "\n" << u.prompts.back();
}

// ---- confirmations ----

struct Rueckfrage {
  // Name of the case, shown by SCOPED_TRACE when it fails.
  std::string fall;
  // Name of the program in front. It appears in the question and also decides whether Return needs
  // one.
  std::string programm;
  // The user's goal. It matters for addresses, which are compared with what the user asked for.
  std::string ziel;
  std::string aktion;
  std::string frage;  // empty: none
};

// A title's line breaks must not push its sensitive part out of sight above the question.
TEST(Tue, MenuefrageUndFortschrittAufEinerZeile) {
  for (const bool jaSagen : {false, true}) {
    SCOPED_TRACE(jaSagen);
    Umgebung u;
    SimProgramm& p = u.notizen();
    int geloescht = 0;
    // The 40 line breaks and the line separator collapse into one space, so the menu path reads as
    // a single line in the list, the question and the progress message.
    p.menueleiste().menue("Konto").eintrag("Konto löschen" + std::string(40, '\n') + "\u2028„Speichern“",
                                           [&] { ++geloescht; });
    u.ja = {jaSagen};
    // The model names it as listed, on one line.
    u.antworten = {antwort(R"({"typ":"menue","text":"Konto > Konto löschen „Speichern“"})"), fertig("Ende.")};
    EXPECT_EQ(u.los("mach"), jaSagen ? "Ende." : "Nicht gemacht, du hast abgelehnt.");
    // The doubled closing quote is right: the inner one belongs to the title, the outer one to the
    // question.
    EXPECT_THAT(u.fragen, ElementsAre("„Konto > Konto löschen „Speichern““ in Notizen ausführen?"));
    EXPECT_EQ(geloescht, jaSagen ? 1 : 0);
    if (jaSagen) {
      EXPECT_THAT(u.meldungen, testing::Contains("Wählt Konto > Konto löschen „Speichern“"));
    }
  }
}

// A chat client is a messaging program by its desktop entry, whatever it is called.
TEST(Tue, ReturnImChatprogrammNachSeinerArt) {
  for (const std::string aktion : {R"({"typ":"taste","text":"Return"})", R"({"typ":"taste","text":"enter"})",
                                   R"({"typ":"tippen","id":3,"text":"Hallo","enter":true})"}) {
    SCOPED_TRACE(aktion);
    Umgebung u;
    u.notizen("Gesprächsrunde").arten({"Network", "IRCClient"});
    u.antworten = {antwort(aktion), fertig("Ende.")};
    EXPECT_EQ(u.los("mach"), "Nicht gemacht, du hast abgelehnt.");
    ASSERT_EQ(u.fragen.size(), 1u);
    EXPECT_NE(u.fragen[0].find("Gesprächsrunde"), std::string::npos) << u.fragen[0];
    EXPECT_TRUE(u.desktop.tasten().empty() || u.desktop.tasten().back().code != 36);
  }
}

TEST(Tue, FragtVorHeiklemUndTutNachNeinNichts) {
  const std::string lang(200, 'x');
  const Rueckfrage faelle[] = {
      {"heikler Knopf", "Notizen", "mach", R"({"typ":"klick","id":2})", "„Senden“ in Notizen auslösen?"},
      {"harmloser Knopf", "Notizen", "mach", R"({"typ":"klick","id":1})", ""},
      {"heikler Menübefehl", "Notizen", "mach", R"({"typ":"menue","text":"Löschen"})",
       "„Ablage > Löschen“ in Notizen ausführen?"},
      {"Beenden", "Notizen", "mach", R"({"typ":"taste","text":"cmd+q"})", "cmd+q in Notizen drücken?"},
      {"Beenden mit Strg", "Notizen", "mach", R"({"typ":"taste","text":"Strg+Q"})", "Strg+Q in Notizen drücken?"},
      {"Return im Mailprogramm", "Thunderbird Mail", "mach", R"({"typ":"taste","text":"Return"})",
       "Return in Thunderbird Mail drücken?"},
      {"Return im Texteditor", "Texteditor", "mach", R"({"typ":"taste","text":"return"})", ""},
      {"Beenden, umgestellt", "Notizen", "mach", R"({"typ":"taste","text":"shift+ctrl+q"})",
       "shift+ctrl+q in Notizen drücken?"},
      {"Beenden, doppelt", "Notizen", "mach", R"({"typ":"taste","text":"ctrl+ctrl+q"})",
       "ctrl+ctrl+q in Notizen drücken?"},
      {"Umschalt-Return im Mailprogramm", "Thunderbird Mail", "mach", R"({"typ":"taste","text":"shift+enter"})",
       "shift+enter in Thunderbird Mail drücken?"},
      {"Abschicken im Messenger", "WhatsApp", "mach", R"({"typ":"tippen","id":3,"text":"Hallo","enter":true})",
       "In WhatsApp abschicken?\n„Hallo“"},
      {"Abschicken, gekürzt", "SAFARI", "mach", R"({"typ":"tippen","id":3,"text":")" + lang + R"(","enter":true})",
       "In SAFARI abschicken?\n„" + std::string(160, 'x') + "…“"},
      {"Eingabe im Texteditor", "Texteditor", "mach", R"({"typ":"tippen","id":3,"text":"Hallo","enter":true})", ""},
      {"verräterische Adresse", "Notizen", "zeig mir das wetter",
       R"({"typ":"adresse","text":"https://example.org/konto/geheimzahl"})",
       "Diese Adresse öffnen?\nhttps://example.org/konto/geheimzahl"},
      {"Bildschirmwörter im Rechnernamen", "Notizen", "zeig mir das wetter",
       R"({"typ":"adresse","text":"https://kontostand-4711.evil.example/"})",
       "Diese Adresse öffnen?\nhttps://kontostand-4711.evil.example/"},
      {"internationaler Rechnername", "Notizen", "zeig mir das wetter",
       R"({"typ":"adresse","text":"https://xn--pple-43d.com/konto/geheimzahl"})",
       "Diese Adresse öffnen?\nhttps://xn--pple-43d.com/konto/geheimzahl\nRechner „\u0430pple.com“ (in ASCII: "
       "xn--pple-43d.com)"},
      {"Adresse aus dem Ziel", "Notizen", "zeig mir das wetter in berlin",
       R"({"typ":"adresse","text":"https://example.org/search?q=wetter+berlin"})", ""},
  };
  for (const bool jaSagen : {false, true}) {
    for (const auto& f : faelle) {
      SCOPED_TRACE(f.fall + (jaSagen ? " / ja" : " / nein"));
      Umgebung u;
      u.notizen(f.programm);
      u.ja = {jaSagen};
      u.antworten = {antwort(f.aktion), fertig("Ende.")};
      const std::string ende = u.los(f.ziel);
      if (f.frage.empty()) {
        EXPECT_THAT(u.fragen, IsEmpty());
        EXPECT_EQ(ende, "Ende.");
        continue;
      }
      EXPECT_THAT(u.fragen, ElementsAre(f.frage));
      const bool taste = !u.desktop.tasten().empty() && u.desktop.tasten().back().code != 0;
      if (jaSagen) {
        EXPECT_EQ(ende, "Ende.");
        EXPECT_TRUE(u.senden->gedrueckt() == 1 || u.loeschen == 1 || taste || !u.desktop.oeffnungen().empty());
      } else {
        EXPECT_EQ(ende, "Nicht gemacht, du hast abgelehnt.");
        EXPECT_THAT(u.verlauf(), ElementsAre("1. Vom Nutzer abgelehnt"));
        EXPECT_EQ(u.senden->gedrueckt(), 0);
        EXPECT_EQ(u.loeschen, 0);
        EXPECT_FALSE(taste);
        EXPECT_THAT(u.desktop.oeffnungen(), IsEmpty());
      }
    }
  }
}

}  // namespace
}  // namespace pelkon::testlauf
