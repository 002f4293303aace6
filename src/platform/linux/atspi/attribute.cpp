// Reading attributes: the AX names answered from what AT-SPI knows of an element.
#include <atspi/atspi.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <string_view>

#include "platform/attributname.h"
#include "platform/linux/atspi/intern.h"

namespace pelkon {
namespace {

// A cell's place in a sheet: column letters, then the row number.
bool istZellOrt(std::string_view n) {
  size_t i = 0;
  while (i < n.size() && n[i] >= 'A' && n[i] <= 'Z') ++i;
  if (i == 0 || i == n.size()) return false;
  for (size_t j = i; j < n.size(); ++j)
    if (n[j] < '0' || n[j] > '9') return false;
  return true;
}

// Character offset → UTF-16 code units.
int64_t einheitenBei(const std::string& utf8, int zeichen) {
  int64_t einheiten = 0;
  int gezaehlt = 0;
  for (size_t i = 0; i < utf8.size() && gezaehlt < zeichen; ++gezaehlt) {
    auto c = static_cast<unsigned char>(utf8[i]);
    size_t laenge = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    einheiten += laenge == 4 ? 2 : 1;
    i += laenge;
  }
  return einheiten;
}

constexpr std::string_view kEingebettet = "\xEF\xBF\xBC";  // U+FFFC, where a child object sits in a text

}  // namespace

using namespace atspi;

namespace {

// A text block's words as a reader hears them: where a link sits, the link's name; other embedded
// objects (fields, buttons, images) are elements of their own and leave nothing. White space alone is no text.
std::string lesbarerText(Lesung& l, AtspiElement& e, const std::string& roh) {
  if (roh.find(kEingebettet) == std::string::npos) return getrimmt(roh).empty() ? std::string() : roh;
  std::string ohne;
  for (size_t i = 0; i < roh.size();) {
    if (roh.compare(i, kEingebettet.size(), kEingebettet) == 0) {
      i += kEingebettet.size();
      continue;
    }
    ohne += roh[i++];
  }
  if (getrimmt(ohne).empty()) return "";
  GRef<AtspiHypertext> h(atspi_accessible_get_hypertext_iface(e.obj.get()));
  std::string r;
  int zeichen = 0;
  for (size_t i = 0; i < roh.size(); ++zeichen) {
    auto c = static_cast<unsigned char>(roh[i]);
    size_t laenge = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (roh.compare(i, kEingebettet.size(), kEingebettet) != 0) {
      r.append(roh, i, laenge);
    } else if (h && !l.aus()) {
      GError* f = nullptr;
      int index = atspi_hypertext_get_link_index(h.get(), zeichen, &f);
      if (!l.ok(f)) return ohne;
      GRef<AtspiHyperlink> link(index >= 0 ? atspi_hypertext_get_link(h.get(), index, &f) : nullptr);
      if (!l.ok(f)) return ohne;
      Objekt ziel(link ? atspi_hyperlink_get_object(link.get(), 0, &f) : nullptr);
      if (!l.ok(f)) return ohne;
      if (ziel && rolleVon(l, ziel.get()) == ATSPI_ROLE_LINK) {
        Lesung zl(ziel.get());
        r += klarerName(zl.name().value_or(""), false);
      }
    }
    i += laenge;
  }
  return r;
}

// The first label a labelled-by relation names.
std::string beschriftung(Lesung& l) {
  auto ziele = l.beschriftetVon();
  if (!ziele) return "";
  std::string r;
  for (auto& ziel : *ziele) {
    if (!r.empty()) break;
    if (!ziel || l.aus()) continue;
    r = getrimmt(nameVon(l, ziel.get()).value_or(""));
  }
  return r;
}

}  // namespace

// An element its toolkit does not show, though it reports a place: a browser's background tab, the
// options of a closed select, Chromium's parked views. GTK 4 never sets SHOWING, only VISIBLE.
bool AtspiZugang::Innen::nichtGezeigt(Lesung& l, AtspiElement& e) {
  auto r = l.rolle();
  if (!r || istFensterRolle(*r) || *r == ATSPI_ROLE_APPLICATION || !l.zustaende()) return false;
  // GTK 3 leaves SHOWING off a viewport whose rows show (a mail program's recipients): what it holds
  // is judged by itself, and its place on screen decides.
  if (*r == ATSPI_ROLE_VIEWPORT && l.hat(ATSPI_STATE_VISIBLE)) return false;
  return !l.hat(istGtk4(l, e.obj.get()) ? ATSPI_STATE_VISIBLE : ATSPI_STATE_SHOWING);
}

// What a closed choice shows: its selected item (a browser's select lists its options in a menu).
std::string AtspiZugang::Innen::gewaehlt(Lesung& l, AtspiElement& e) {
  auto n = l.kinderZahl().value_or(0);
  for (int i = 0; i < std::min(n, 2) && !l.aus(); ++i) {
    Objekt liste = l.kind(i);
    if (!liste) continue;
    GRef<AtspiSelection> auswahl(atspi_accessible_get_selection_iface(liste.get()));
    if (!auswahl) continue;
    Objekt punkt = ausgewaehltVon(l, auswahl.get());
    if (l.aus() || !punkt) return "";
    Lesung pl(punkt.get());
    return klarerName(pl.name().value_or(""), istGtk4(l, e.obj.get()));
  }
  return "";
}

Wert AtspiZugang::Innen::wert(Lesung& l, AtspiElement& e, Rolle rolle) {
  if (e.art != Art::echt) return {};
  auto r = l.rolle();
  if (!r) return {};
  // A secret never leaves its program, and neither does what a terminal shows.
  if (*r == ATSPI_ROLE_PASSWORD_TEXT || *r == ATSPI_ROLE_TERMINAL) return {};
  if (angaben(rolle).schreibbar) {
    if (auto t = l.text()) return *t;
    return {};
  }
  if (angaben(rolle).textartig) {
    if (auto t = l.text(); t && !t->empty()) {
      std::string lesbar = lesbarerText(l, e, *t);
      if (!lesbar.empty()) return lesbar;
    }
    if (auto n = l.name()) return klarerName(*n, istGtk4(l, e.obj.get()));
    return {};
  }
  if (rolle == Rolle::schalter || rolle == Rolle::auswahl) {
    if (!l.zustaende()) return {};
    bool an = l.hat(ATSPI_STATE_CHECKED) || (*r == ATSPI_ROLE_PAGE_TAB && l.hat(ATSPI_STATE_SELECTED));
    return Zahl{an ? 1.0 : 0.0};
  }
  if (rolle == Rolle::regler) {
    if (auto d = l.zahl()) return Zahl{*d};
    return {};
  }
  if (rolle == Rolle::zelle) {
    // A web table's cell holds its links as embedded objects, as a paragraph does.
    if (auto t = l.text()) return lesbarerText(l, e, *t);
    return {};
  }
  if (rolle == Rolle::aufklappknopf && *r == ATSPI_ROLE_COMBO_BOX) {
    std::string w = gewaehlt(l, e);
    if (w.empty()) return {};
    return w;
  }
  return {};
}

Wert AtspiZugang::Innen::titel(Lesung& l, AtspiElement& e, Rolle rolle) {
  if (e.art == Art::leer) return std::string();
  if (e.art == Art::zeile) return {};
  auto n = l.name();
  if (!n) return {};
  bool gtk4 = istGtk4(l, e.obj.get());
  // GTK 4 names a row after its first label only (a world clock "Berlin", without its time):
  // without a name the row is named by all the texts it shows.
  if (gtk4 && rolle == Rolle::zeile) return std::string();
  std::string t = klarerName(*n, gtk4);
  // A spreadsheet names its cells by their place ("B2"); that is no label, and their text is their value.
  if (rolle == Rolle::zelle && istZellOrt(t)) t.clear();
  // GTK 3 names a field after its label only through the labelled-by relation, or not at all (a
  // form's label stands beside it), or names the box around it ("Seite auswählen" around a document viewer's page number, "Font Name" seven
  // boxes around LibreOffice's font field).
  if (t.empty() && e.art == Art::echt &&
      (angaben(rolle).schreibbar || rolle == Rolle::regler || rolle == Rolle::aufklappknopf)) {
    t = beschriftung(l);
    if (t.empty()) t = nebenText(l, e);
    if (t.empty()) t = e.huelle;
  }
  // A nameless button with nothing inside to name it by: its box's name or description (a side
  // bar's tab), or the name of the field it opens (a drop-down arrow).
  if (t.empty() && e.art == Art::echt && (rolle == Rolle::knopf || rolle == Rolle::schalter) &&
      l.kinderZahl() == 0 && !(l.beschreibung() && !l.beschreibung()->empty()))
    t = e.huellenTiefe == 1 || e.elternBeschreibung.empty() ? e.huelle : e.elternBeschreibung;
  return t;
}

// The label a form shows for a field: among the field's siblings, the one in its row before it, else
// the one right above it. A heading further away (a form's title, the frame around it) is none.
std::string AtspiZugang::Innen::nebenText(Lesung& l, AtspiElement& e) {
  auto feld = l.rahmen();
  if (l.aus() || !feld || feld->x <= kVerborgen || feld->width <= 0 || feld->height <= 0) return "";
  GError* f = nullptr;
  Objekt eltern(atspi_accessible_get_parent(e.obj.get(), &f));
  if (!l.ok(f) || !eltern) return "";
  Lesung el(eltern.get());
  auto n = el.kinderZahl();
  if (!n || *n > 64) return "";
  std::string daneben, darueber;
  int rechtsBis = INT_MIN, untenBis = INT_MIN;
  for (int i = 0; i < *n && !el.aus(); ++i) {
    Objekt k = el.kind(i);
    if (!k || k.get() == e.obj.get()) continue;
    auto r = rolleVon(el, k.get());
    if (!r || (*r != ATSPI_ROLE_LABEL && *r != ATSPI_ROLE_STATIC)) continue;
    Lesung kl(k.get());
    auto b = kl.rahmen();
    if (!b || b->x <= kVerborgen || b->width <= 0 || b->height <= 0) continue;
    std::string text = getrimmt(klarerName(kl.name().value_or(""), istGtk4(l, e.obj.get())));
    if (text.empty()) continue;
    int mitte = b->y + b->height / 2;
    if (mitte >= feld->y && mitte < feld->y + feld->height && b->x + b->width <= feld->x + 2 &&
        b->x + b->width > rechtsBis) {
      daneben = text;
      rechtsBis = b->x + b->width;
    }
    // Right above: less than a field's height between them, and overlapping it sideways.
    int unten = b->y + b->height;
    if (unten <= feld->y + 2 && unten >= feld->y - feld->height && b->x < feld->x + feld->width &&
        b->x + b->width > feld->x && unten > untenBis) {
      darueber = text;
      untenBis = unten;
    }
  }
  if (el.aus()) l.fehlschlag(el.status());
  return daneben.empty() ? darueber : daneben;
}

namespace {

Wert platzhalter(Lesung& l, AtspiElement& e, Rolle rolle) {
  if (e.art != Art::echt || !angaben(rolle).schreibbar || l.aus()) return {};
  GTabelle attribute = l.attribute();
  if (!attribute) return {};
  auto* t = static_cast<const char*>(g_hash_table_lookup(attribute.get(), "placeholder-text"));
  if (!t) return {};
  return std::string(t);
}

}  // namespace

namespace {

// The selected text, else the caret, in UTF-16 code units.
Wert auswahlBereich(Lesung& l, AtspiElement& e) {
  GRef<AtspiText> t(atspi_accessible_get_text_iface(e.obj.get()));
  if (!t) return {};
  GError* f = nullptr;
  int ort = atspi_text_get_caret_offset(t.get(), &f);
  if (!l.ok(f)) return {};
  auto text = l.text().value_or("");
  int anfang = ort, ende = ort;
  if (atspi_text_get_n_selections(t.get(), &f) > 0 && l.ok(f)) {
    AtspiRange* b = atspi_text_get_selection(t.get(), 0, &f);
    if (l.ok(f) && b) {
      anfang = b->start_offset;
      ende = b->end_offset;
    }
    g_free(b);
  } else if (!l.ok(f)) {
    return {};
  }
  int64_t a = einheitenBei(text, anfang);
  return Bereich{a, einheitenBei(text, ende) - a};
}

Wert zeileGewaehlt(Lesung& l, AtspiElement& e) {
  GRef<AtspiTable> t(atspi_accessible_get_table_iface(e.obj.get()));
  if (!t) return {};
  GError* f = nullptr;
  bool s = atspi_table_is_row_selected(t.get(), e.zeile, &f);
  if (!l.ok(f)) return {};
  return s;
}

template <class T>
Wert oderNichts(T&& w) {
  if (!w) return {};
  return Wert{std::forward<T>(w)};
}

// The attributes Pelkon reads through a combo box from the entry inside it.
bool vomKombiFeld(Attribut a) {
  return a == Attribut::wert || a == Attribut::fokussiert || a == Attribut::auswahlBereich ||
         a == Attribut::zeichenZahl;
}

}  // namespace

Wert AtspiZugang::Innen::lies(Lesung& l, AtspiElement& e, Attribut a, std::optional<Rollenwert>& rolleMemo) {
  if (l.aus()) return {};
  const bool echt = e.art == Art::echt;
  if (echt && vomKombiFeld(a) && l.rolle() == ATSPI_ROLE_COMBO_BOX) {
    if (auto feld = alsKombiFeld(l, e)) {
      Lesung fl(feld->obj.get());
      std::optional<Rollenwert> feldRolle;
      Wert w = lies(fl, *feld, a, feldRolle);
      if (fl.aus()) l.fehlschlag(fl.status());
      return w;
    }
  }
  auto rolle = [&]() -> const Rollenwert& {
    if (!rolleMemo) rolleMemo = this->rolle(l, e);
    return *rolleMemo;
  };
  const bool echtOderMenue = echt || e.art == Art::eintrag || e.art == Art::menue;
  switch (a) {
    case Attribut::rolle: {
      std::string r = axText(rolle());
      if (r.empty()) return {};
      return r;
    }
    case Attribut::unterrolle:
      if (echt && l.rolle() == ATSPI_ROLE_PASSWORD_TEXT) return std::string(axName(Unterrolle::passwort));
      if (echt && l.rolle() == ATSPI_ROLE_TERMINAL) return std::string(axName(Unterrolle::terminal));
      // A spin button one types into (a browser's number input is one) holds a single number.
      if (echt && l.rolle() == ATSPI_ROLE_SPIN_BUTTON && rolle().rolle == Rolle::textfeld)
        return std::string(axName(Unterrolle::zahlfeld));
      return {};
    case Attribut::titel:
      return titel(l, e, rolle().rolle);
    case Attribut::beschreibung: {
      if (!echtOderMenue) return {};
      auto d = l.beschreibung();
      if (!d) return {};
      return klarerName(*d, istGtk4(l, e.obj.get()));
    }
    case Attribut::hilfe:
      return {};  // AT-SPI 2.46 has no help text; GTK and Qt put tool tips into the description
    case Attribut::platzhalter:
      return platzhalter(l, e, rolle().rolle);
    case Attribut::wert:
      return wert(l, e, rolle().rolle);
    case Attribut::position:
    case Attribut::groesse: {
      std::optional<Rechteck> r;
      if (e.art == Art::zeile) r = zeilenRahmen(l, e);
      else if (echt && nichtGezeigt(l, e)) r = Rechteck{kVerborgen - 1.0, kVerborgen - 1.0, 1, 1};
      else if (e.art != Art::leer)
        r = bildschirmRahmen(l, e.obj.get(), e.fenster.get(), e.aufklappVersatz, e.wurzelVersatz);
      if (!r) return {};
      if (a == Attribut::position) return Punkt{r->x, r->y};
      return Groesse{r->breite, r->hoehe};
    }
    case Attribut::fokussiert:
      if (!echtOderMenue) return false;
      if (!l.zustaende()) return {};
      return l.hat(ATSPI_STATE_FOCUSED);
    case Attribut::aktiv:
      if (e.art == Art::leer || e.art == Art::zeile) return true;
      if (!l.zustaende()) return {};
      // Text one reads is there for the reader, greyed out or not.
      if (echt && rolle().rolle == Rolle::text) return true;
      // GTK 4 sets only SENSITIVE; disabled menu items have neither.
      return l.hat(ATSPI_STATE_ENABLED) || l.hat(ATSPI_STATE_SENSITIVE);
    case Attribut::ausgewaehlt:
      if (e.art == Art::zeile) return zeileGewaehlt(l, e);
      if (!echtOderMenue || !l.zustaende()) return {};
      return l.hat(ATSPI_STATE_SELECTED);
    case Attribut::kinder: {
      auto k = kinder(l, e);
      if (l.aus() && k.empty()) return {};
      return k;
    }
    case Attribut::eltern: {
      if (e.art == Art::menue) return Element(kindVon(e, Art::eintrag, geteilt(e.obj.get())));
      if (e.art == Art::zeile) return Element(kindVon(e, Art::echt, geteilt(e.obj.get())));
      if (e.art == Art::leer) return {};
      GError* f = nullptr;
      Objekt p(atspi_accessible_get_parent(e.obj.get(), &f));
      if (!l.ok(f) || !p) return {};
      return Element(neu(Art::echt, std::move(p)));
    }
    // Only a real object has these.
    case Attribut::fenster: {
      if (!echt) return {};
      auto w = fensterListe(l);
      if (l.aus() && w.empty()) return {};
      return w;
    }
    case Attribut::fokusFenster:
      return echt ? oderNichts(fokusFenster(l, true)) : Wert{};
    case Attribut::hauptFenster:
      return echt ? oderNichts(fokusFenster(l, false)) : Wert{};
    case Attribut::menueLeiste:
      return echt ? oderNichts(menueLeiste(l, e)) : Wert{};
    case Attribut::fokusElement:
      return echt ? oderNichts(fokusElement(l, e)) : Wert{};
    case Attribut::auswahlBereich:
      return echt ? auswahlBereich(l, e) : Wert{};
    case Attribut::zeichenZahl: {
      if (!echt) return {};
      if (auto t = l.text()) return Zahl{static_cast<double>(einheitenBei(*t, static_cast<int>(t->size())))};
      return {};
    }
    case Attribut::unbekannt:
    case Attribut::ausgewaehlterText:
    case Attribut::selbstGebaut:
      break;
  }
  if (!echt) return {};
  return AXFehler{status::nichtUnterstuetzt};
}

}  // namespace pelkon
