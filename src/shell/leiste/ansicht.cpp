#include "shell/leiste/ansicht.h"

#include "platform/worte.h"

namespace pelkon::leiste {

Ansicht ansicht(const Zustand& z) {
  using P = Zustand::Phase;
  const P p = z.phase();
  Ansicht a;
  a.laeuft = p == P::arbeitet || p == P::schreibtAb;
  if (!z.text().empty())
    a.zeile = z.text();
  else if (p == P::hoert)
    a.zeile = "Ich höre zu …";
  else if (p == P::schreibtAb)
    a.zeile = "Schreibt mit …";

  if (z.rechtFehlt())
    a.zweite = Zweite::recht;
  else if (p == P::fragt)
    a.zweite = Zweite::frage;
  else if (!z.meldung().empty())
    a.zweite = Zweite::meldung;
  else if (p == P::eingabe)
    a.zweite = Zweite::hinweis;

  const std::string fest = std::string(worte::kuerzel) + " halten zum Sprechen, Esc schließt";
  a.hinweis = z.programm().empty() ? fest : "Sieht " + z.programm() + ". " + fest;
  return a;
}

}  // namespace pelkon::leiste
