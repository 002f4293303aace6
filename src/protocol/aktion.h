#pragma once
// One action from the model, and the table of the actions the model may use.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace pelkon {

enum class Aktionstyp : uint8_t { oeffnen, adresse, klick, tippen, menue, taste, scrollen, zeigen, frage, fertig, unbekannt };

// What an action needs of the window it acts on.
enum class Elementbedarf : uint8_t {
  keins,     // nothing of the listing
  noetig,    // the listed element its id names
  wennId,    // that element when the id names one; without an id the field that has the keyboard
};

struct Aktionsart {
  Aktionstyp typ;
  std::string_view name;  // on the wire
  // The action's line in the rules: its example's fields after the type (a Mac's words where they differ),
  // and what it does.
  std::string_view felder;
  std::string_view felderMac;
  std::string_view wozu;
  bool ohneFenster = false;  // runs without a window that may be operated (it brings its own program)
  bool antwortet = false;    // ends the run with its text as the answer
  Elementbedarf element = Elementbedarf::keins;
};

// In the order the rules list them and the reply format names them.
inline constexpr std::array<Aktionsart, 10> aktionsarten = {{
    {Aktionstyp::oeffnen, "oeffnen", R"(,"text":"Programmname")", {}, "Programm öffnen oder nach vorne holen", true},
    {Aktionstyp::adresse, "adresse", R"(,"text":"https://…")", {},
     "Webseite öffnen. Websuche: https://www.google.com/search?q=… , YouTube: "
     "https://www.youtube.com/results?search_query=… , Karte: https://www.google.com/maps/search/…",
     true},
    {Aktionstyp::klick, "klick", R"(,"id":7)", {}, "Element mit dieser Nummer auslösen", false, false,
     Elementbedarf::noetig},
    {Aktionstyp::tippen, "tippen", R"(,"id":7,"text":"…","enter":false)", {},
     "Text in ein Feld schreiben. Ohne id in das aktive Feld", false, false, Elementbedarf::wennId},
    {Aktionstyp::menue, "menue", R"(,"text":"Datei > Neu")", R"(,"text":"Ablage > Neu")",
     "Menübefehl, genau wie in der Liste"},
    {Aktionstyp::taste, "taste", R"(,"text":"ctrl+n")", R"(,"text":"cmd+n")", "Tastenkürzel"},
    {Aktionstyp::scrollen, "scrollen", R"(,"text":"unten")", {}, R"(oder "oben")"},
    {Aktionstyp::zeigen, "zeigen", R"(,"id":7,"text":"Erklärung")", {},
     "Element einkreisen, wenn der Nutzer wissen will, wo oder wie etwas geht. Nicht selbst klicken", false, false,
     Elementbedarf::noetig},
    {Aktionstyp::frage, "frage", R"(,"text":"…")", {}, "nur wenn eine nötige Angabe fehlt", false, true},
    {Aktionstyp::fertig, "fertig", R"(,"text":"…")", {},
     "Ziel erreicht oder Frage beantwortet. text ist die Antwort in einem kurzen Satz", false, true},
}};

static_assert(static_cast<size_t>(Aktionstyp::unbekannt) == aktionsarten.size());
static_assert([] {
  for (size_t i = 0; i < aktionsarten.size(); ++i)
    if (static_cast<size_t>(aktionsarten[i].typ) != i) return false;
  return true;
}());

// The type of a wire name; unbekannt for any other.
constexpr Aktionstyp aktionstyp(std::string_view name) {
  for (const auto& a : aktionsarten)
    if (a.name == name) return a.typ;
  return Aktionstyp::unbekannt;
}

// A type the model made up: it needs a window like most, does nothing and answers nothing.
inline constexpr Aktionsart fremdeArt{Aktionstyp::unbekannt, {}, {}, {}, {}};

// The table's row of a type.
constexpr const Aktionsart& art(Aktionstyp typ) {
  return typ == Aktionstyp::unbekannt ? fremdeArt : aktionsarten[static_cast<size_t>(typ)];
}

struct Aktion {
  Aktion() = default;
  // By the type's name on the wire, as a reply spells it.
  Aktion(std::string_view typname, std::string text = {}, int64_t id = 0, bool enter = false)
      : typ(aktionstyp(typname)),
        text(std::move(text)),
        id(id),
        enter(enter),
        fremderName(typ == Aktionstyp::unbekannt ? std::string(typname) : std::string()) {}
  Aktion(Aktionstyp typ, std::string text = {}) : typ(typ), text(std::move(text)) {}

  Aktionstyp typ = Aktionstyp::unbekannt;
  std::string text;
  int64_t id = 0;
  bool enter = false;
  std::string fremderName;  // the name a type unknown to this program came with

  // The type's name as the reply spelled it.
  std::string_view name() const { return typ == Aktionstyp::unbekannt ? std::string_view(fremderName) : pelkon::art(typ).name; }
  const Aktionsart& art() const { return pelkon::art(typ); }
  bool operator==(const Aktion&) const = default;
};

}  // namespace pelkon
