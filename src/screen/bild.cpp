/*
 * Builds the snapshot of a program: names first, then the blocking test, then one read of its
 * tree, which liste sorts into elements, scrolling parts, terminals and commands.
 */
#include "screen/bild.h"

#include "rules/gesperrt.h"
#include "screen/liste.h"

namespace pelkon {

namespace {

const Grenzen grenzen;

}  // namespace

Bild::Bild(Plattform& p, const Programm& programm) {
  // The program's own text, shown in questions and messages: one line, whatever it carries.
  std::string einzeln = einzeilig(programm.name);
  app = einzeln.empty() ? std::string(1, '?') : std::move(einzeln);
  pid = programm.pid;
  namen.push_back(app);
  // The raw name stays beside the one-line form, so the blocking rule sees both spellings.
  if (!programm.name.empty() && programm.name != app) namen.push_back(programm.name);
  namen.insert(namen.end(), programm.weitereNamen.begin(), programm.weitereNamen.end());
  arten = programm.arten;
  // A blocked program is left before its interface is touched; names and kinds are filled, the
  // lists stay empty.
  if (pelkon::istGesperrt(namen)) return;

  auto& z = p.zugang;
  Element anwendung = z.anwendung(pid);
  if (!anwendung) return;
  z.setzeZeitlimit(grenzen.zeitlimit);
  Listenordnung ordnung;
  const Schnappschuss schnappschuss = z.schnappschuss(anwendung, grenzen, ordnung, p.uhr);
  fenster = schnappschuss.fenster;
  Liste l = liste(schnappschuss);
  teile = std::move(l.teile);
  menue = std::move(l.menue);
  rollbar = std::move(l.rollbar);
  terminale = std::move(l.terminale);
}

std::optional<Teil> Bild::nochmal(Plattform& p, const Element& el) {
  if (!el) return std::nullopt;
  return wieJetzt(knotenVon(p.zugang, el), [&] { return kindTextVon(p.zugang, el, grenzen); });
}

}  // namespace pelkon
