// A program's windows, its menu bar and its focused element.
#include <atspi/atspi.h>

#include <algorithm>
#include <cmath>

#include "platform/linux/atspi/intern.h"
#include "platform/linux/atspi/vorrat.h"

namespace pelkon {

using namespace atspi;

// The application's windows: frames, dialogs and the like among its children.
std::vector<Element> AtspiZugang::Innen::fensterListe(Lesung& l) {
  std::vector<Element> r;
  auto n = l.kinderZahl();
  for (int i = 0; n && i < *n; ++i) {
    Objekt k = l.kind(i);
    if (!k) break;
    auto rolle = rolleVon(l, k.get());
    if (!rolle || !istFensterRolle(*rolle)) continue;
    auto w = neu(Art::echt, std::move(k));
    w->fenster = geteilt(w->obj.get());
    r.push_back(std::move(w));
  }
  return r;
}

namespace {

bool ueberlappen(const Rechteck& a, const Rechteck& b) {
  return std::max(a.x, b.x) < std::min(a.x + a.breite, b.x + b.breite) &&
         std::max(a.y, b.y) < std::min(a.y + a.hoehe, b.y + b.hoehe);
}

}  // namespace

// The accessible window of the one the window system shows in front: the one of its title, else
// the one whose frame comes nearest to its frame. Toolkits keep the bus's active state on the
// document while a dialog opened through a menu is in front.
Element AtspiZugang::Innen::vorderstes(Lesung& l, const std::vector<Element>& liste) {
  if (liste.empty() || l.aus()) return nullptr;
  GError* f = nullptr;
  guint pid = prozessVon(l.objekt(), &f);
  if (!l.ok(f) || pid == 0) return nullptr;
  auto vorn = lage.vorne(static_cast<int32_t>(pid));
  if (!vorn) return nullptr;
  std::vector<Element> gleich, gezeigt;
  for (auto& w : liste) {
    Lesung wl(alsAtspi(w)->obj.get());
    if (!wl.hat(ATSPI_STATE_SHOWING) && !wl.hat(ATSPI_STATE_VISIBLE)) continue;
    gezeigt.push_back(w);
    if (!vorn->titel.empty() && getrimmt(wl.name().value_or("")) == getrimmt(vorn->titel)) gleich.push_back(w);
  }
  if (gleich.size() == 1) return gleich.front();
  Element bester;
  double abstand = 0;
  for (auto& w : gleich.empty() ? gezeigt : gleich) {
    auto* e = alsAtspi(w);
    Lesung wl(e->obj.get());
    auto r = bildschirmRahmen(wl, e->obj.get(), e->obj.get());
    if (!r || r->x <= kVerborgen || !ueberlappen(*r, vorn->rahmen)) continue;
    // A window's extents may take in the window manager's frame around its content.
    double d = std::abs(r->x - vorn->rahmen.x) + std::abs(r->y - vorn->rahmen.y) +
               std::abs(r->breite - vorn->rahmen.breite) + std::abs(r->hoehe - vorn->rahmen.hoehe);
    if (!bester || d < abstand) {
      bester = w;
      abstand = d;
    }
  }
  if (!bester && !gleich.empty()) return gleich.front();
  return bester;
}

Element AtspiZugang::Innen::fokusFenster(Lesung& l, bool nurAktiv) {
  auto liste = fensterListe(l);
  if (nurAktiv) {
    if (auto w = vorderstes(l, liste)) return w;
    if (l.aus()) return nullptr;
  }
  for (auto& w : liste) {
    Lesung wl(alsAtspi(w)->obj.get());
    bool treffer = nurAktiv ? wl.hat(ATSPI_STATE_ACTIVE)
                            : (wl.hat(ATSPI_STATE_SHOWING) || wl.hat(ATSPI_STATE_VISIBLE));
    if (wl.aus()) {
      l.fehlschlag(wl.status());
      return nullptr;
    }
    if (treffer) return w;
  }
  return nullptr;
}

// Breadth-first search below an object for the first one with a role (menu bars sit high up).
Objekt AtspiZugang::Innen::sucheRolle(Lesung& l, AtspiAccessible* wurzel, AtspiRole gesucht, int tiefe) {
  std::vector<Objekt> ebene;
  ebene.push_back(geteilt(wurzel));
  for (int t = 0; t < tiefe && !ebene.empty() && !l.aus(); ++t) {
    std::vector<Objekt> naechste;
    kinderVoraus(ebene);
    for (auto& o : ebene) {
      Lesung ol(o.get());
      auto n = ol.kinderZahl();
      for (int i = 0; n && i < std::min(*n, 40); ++i) {
        Objekt k = ol.kind(i);
        if (!k) break;
        auto r = rolleVon(ol, k.get());
        if (r == gesucht) return k;
        if (r && (*r == ATSPI_ROLE_FILLER || *r == ATSPI_ROLE_PANEL || *r == ATSPI_ROLE_ROOT_PANE ||
                  *r == ATSPI_ROLE_LAYERED_PANE || *r == ATSPI_ROLE_SPLIT_PANE || *r == ATSPI_ROLE_TOOL_BAR ||
                  *r == ATSPI_ROLE_UNKNOWN))
          naechste.push_back(std::move(k));
      }
      if (ol.aus()) {
        l.fehlschlag(ol.status());
        return nullptr;
      }
    }
    ebene = std::move(naechste);
  }
  return nullptr;
}

Element AtspiZugang::Innen::menueLeiste(Lesung& l, AtspiElement& e) {
  std::vector<Element> fenster;
  auto rolle = l.rolle();
  if (!rolle) return nullptr;
  if (*rolle == ATSPI_ROLE_APPLICATION) {
    if (auto aktiv = fokusFenster(l, true)) fenster.push_back(aktiv);
    for (auto& w : fensterListe(l)) fenster.push_back(w);
  } else {
    fenster.push_back(neu(Art::echt, geteilt(e.obj.get())));
  }
  std::vector<AtspiAccessible*> gesucht;
  for (auto& w : fenster) {
    // The active window is among all windows too: searched once.
    AtspiAccessible* o = alsAtspi(w)->obj.get();
    if (std::find(gesucht.begin(), gesucht.end(), o) != gesucht.end()) continue;
    gesucht.push_back(o);
    if (Objekt leiste = sucheRolle(l, o, ATSPI_ROLE_MENU_BAR, 4))
      return kindVon(*alsAtspi(w), Art::echt, std::move(leiste));
    if (l.aus()) break;
  }
  return nullptr;
}

// The focused element as the listing shows it: the entry of a combo box is the combo box.
Element AtspiZugang::Innen::alsFeld(Lesung& l, Objekt o, const Element& fenster) {
  Element r;
  GError* f = nullptr;
  Objekt eltern(atspi_accessible_get_parent(o.get(), &f));
  if (l.ok(f) && eltern && rolleVon(l, eltern.get()) == ATSPI_ROLE_COMBO_BOX) r = neu(Art::echt, std::move(eltern));
  else r = neu(Art::echt, std::move(o));
  if (auto* w = alsAtspi(fenster)) alsAtspi(r)->fenster = geteilt(w->obj.get());
  return r;
}

// The focused element: GTK answers a state match in one call; other toolkits are walked.
Element AtspiZugang::Innen::fokusElement(Lesung& l, AtspiElement& e) {
  Element fenster;
  if (l.rolle() == ATSPI_ROLE_APPLICATION) {
    fenster = fokusFenster(l, true);
    if (!fenster) fenster = fokusFenster(l, false);
  } else {
    fenster = neu(Art::echt, geteilt(e.obj.get()));
  }
  if (!fenster || l.aus()) return nullptr;
  AtspiAccessible* wurzel = alsAtspi(fenster)->obj.get();
  if (GRef<AtspiCollection> c{atspi_accessible_get_collection_iface(wurzel)}) {
    GRef<AtspiStateSet> zustand(atspi_state_set_new(nullptr));
    atspi_state_set_add(zustand.get(), ATSPI_STATE_FOCUSED);
    GRef<AtspiMatchRule> regel(atspi_match_rule_new(zustand.get(), ATSPI_Collection_MATCH_ALL, nullptr,
                                                    ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE,
                                                    nullptr, ATSPI_Collection_MATCH_NONE, FALSE));
    GError* f = nullptr;
    GFeld treffer(atspi_collection_get_matches(c.get(), regel.get(), ATSPI_Collection_SORT_ORDER_CANONICAL, 1,
                                               TRUE, &f));
    if (!f && treffer) {
      Objekt r;
      for (guint i = 0; i < treffer->len; ++i) {
        auto* o = g_array_index(treffer.get(), AtspiAccessible*, i);
        if (!r && o) r = geteilt(o);
        if (o) g_object_unref(o);
      }
      return r ? alsFeld(l, std::move(r), fenster) : nullptr;
    }
    if (f) {
      // Toolkits without the collection interface answer with an error: walk instead.
      GFehler halter(f);
      if (zeitUeberschritten(f)) {
        l.fehlschlag(status::kannNichtFertig);
        return nullptr;
      }
    }
  }
  std::vector<Objekt> stapel;
  stapel.push_back(geteilt(wurzel));
  for (int besucht = 0; !stapel.empty() && besucht < 3000; ++besucht) {
    Objekt o = std::move(stapel.back());
    stapel.pop_back();
    Lesung ol(o.get());
    if (ol.hat(ATSPI_STATE_FOCUSED)) return alsFeld(l, std::move(o), fenster);
    // GTK 4 marks what is on screen VISIBLE and never SHOWING.
    if (!ol.hat(ATSPI_STATE_SHOWING) && !ol.hat(ATSPI_STATE_VISIBLE) && besucht > 0) continue;
    auto n = ol.kinderZahl();
    for (int i = n.value_or(0) - 1; i >= 0; --i)
      if (Objekt k = ol.kind(i)) stapel.push_back(std::move(k));
    if (ol.status() == status::kannNichtFertig) {
      l.fehlschlag(ol.status());
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace pelkon
