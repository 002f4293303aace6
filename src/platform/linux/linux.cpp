/*
 * Puts together the platform objects for a Linux session and hands them out through Rechner. The
 * session's kind and the helpers that answer decide the window manager; ereignisseFuer and
 * kuerzelFuer then follow that choice for input and shortcuts, with X11 as the fallback. The parts
 * hold references and pointers to one another, so LinuxRechner depends on the order in which its
 * members are declared, both when building and when tearing down.
 */
#include "platform/linux/linux.h"

#include "platform/linux/xdg/arbeitsplatz.h"
#include "platform/linux/einrichten.h"
#include "platform/linux/dbus/einzeln.h"
#include "platform/linux/x11/ereignisse.h"
#include "platform/linux/atspi/fensterverwalter.h"
#include "platform/linux/x11/fensterverwalter.h"
#include "platform/linux/gnome/ereignisse.h"
#include "platform/linux/gnome/kuerzel.h"
#include "platform/linux/gnome/shell.h"
#include "platform/linux/x11/kuerzel.h"
#include "platform/linux/kwin/ereignisse.h"
#include "platform/linux/kwin/fenster.h"
#include "platform/linux/kwin/kuerzel.h"
#include "platform/linux/ton/mikrofon_pulse.h"
#include "platform/linux/dbus/mitteilung.h"
#include "platform/linux/atspi/zugang.h"

namespace pelkon {

namespace {

const std::string kwinFehlt =
    "KWin antwortet Pelkon auf dieser Plasma-Sitzung nicht: Pelkon liest und bedient Programme nur über die "
    "Bedienungshilfen und sieht nicht, welches Fenster vorne ist.";

// Goes through eingabeFehlt_ and not through the window manager: here KWin does list the windows,
// and just typing and clicking fall back to X11.
const std::string kwinEingabeFehlt =
    "KWin lässt Pelkon noch nicht tippen und klicken: Pelkon liest und bedient Programme über die Bedienungshilfen, "
    "tippt und klickt aber nur in X11-Programmen. Führe „pelkon --einrichten“ aus, danach geht es ohne Neuanmeldung.";

const std::string waylandFehlt =
    "Auf dieser Wayland-Sitzung sagt die Arbeitsumgebung Pelkon nicht, wo Fenster stehen: Pelkon liest und bedient "
    "Programme über die Bedienungshilfen, tippt und klickt aber nur in X11-Programmen.";

// Which window manager speaks for this session: X11's properties (XWayland's too), GNOME Shell through
// Pelkon's extension, or on a Wayland session without one the accessibility bus alone.
std::unique_ptr<Fensterverwalter> verwalterFuer(Sitzungsart art, std::unique_ptr<GnomeShell>& shell,
                                                std::unique_ptr<KWinSkripte>& kwin) {
  // The manager refers to the object placed in shell or kwin, so the caller must keep that one
  // alive longer than the returned manager.
  if (art == Sitzungsart::gnomeWayland) {
    shell = std::make_unique<GnomeShell>();
    if (shell->da()) return std::make_unique<GnomeFensterverwalter>(*shell);
    return std::make_unique<AtspiFensterverwalter>(gnomeFehlt);
  }
  if (art == Sitzungsart::kdeWayland) {
    kwin = std::make_unique<KWinSkripte>();
    if (kwin->da()) return std::make_unique<KWinFensterverwalter>(*kwin);
    return std::make_unique<AtspiFensterverwalter>(kwinFehlt);
  }
  if (art == Sitzungsart::andereWayland) return std::make_unique<AtspiFensterverwalter>(waylandFehlt);
  return std::make_unique<X11Fensterverwalter>();
}

// Members are built in the order of their declaration, whatever the initialiser list says. The
// functions called there already read and write other members: verwalterFuer fills shell_ and
// kwin_, ereignisseFuer sets eingabe_, eingabeFehlt_ and escMarke_, and kuerzelFuer reads
// ereignisse_. A member moved below its first use would be used before it exists, or have its
// value overwritten by its own initialisation.
class LinuxRechner : public Rechner {
 public:
  explicit LinuxRechner(std::string heim)
      : verwalter_(verwalterFuer(sitzungsart(), shell_, kwin_)),
        zugang_(std::make_unique<AtspiZugang>(verwalter_.get())),
        ereignisse_(ereignisseFuer()),
        arbeitsplatz_(std::make_unique<XdgArbeitsplatz>(*verwalter_, [z = zugang_.get()] {
          std::vector<std::pair<int32_t, std::string>> r;
          for (const auto& a : z->anwendungen()) r.emplace_back(a.pid, a.name);
          return r;
        })),
        uhr_(std::make_unique<EchteUhr>()),
        katalog_(neueXdgQuelle(std::move(heim))),
        mikrofon_(std::make_unique<PulseMikrofon>()),
        kuerzel_(kuerzelFuer()),
        plattform_{*zugang_, *ereignisse_, *arbeitsplatz_, *uhr_, *katalog_, *mikrofon_} {
    // The two need each other: zugang_ got the manager when it was built, so the accessibility
    // manager gets zugang_ afterwards.
    if (auto* a = dynamic_cast<AtspiFensterverwalter*>(verwalter_.get())) a->setzeZugang(zugang_.get());
  }

  // The Esc callback holds a bare pointer to the KWinKuerzel, and kuerzel_ is destroyed before
  // ereignisse_. Emptying it here, before any member goes, keeps the events object from calling
  // into a destroyed one.
  ~LinuxRechner() override {
    // The key combination goes before the keys that tell it of Pelkon's own Esc.
    if (auto* e = dynamic_cast<KWinEreignisse*>(ereignisse_.get())) e->beiEigenemEsc({});
  }

  // Keys, clicks and the key combination go through the compositor's helper where it answers.
  std::unique_ptr<Ereignisse> ereignisseFuer() {
    // gnome() being true means shell_ is set, as the GNOME manager is created only with a shell
    // that answered.
    if (gnome()) return std::make_unique<GnomeEreignisse>(*shell_, *verwalter_);
    if (kde()) {
      eingabe_ = std::make_unique<KWinEingabe>();
      if (eingabe_->da()) {
        auto k = std::make_unique<KWinEreignisse>(*eingabe_, *verwalter_);
        // Both this path and the X11 one below set the mark that KuerzelX11 needs. On GNOME it
        // stays null, and kuerzelFuer returns before reading it.
        escMarke_ = &k->escMarke();
        return k;
      }
      eingabeFehlt_ = kwinEingabeFehlt;
    }
    auto x11 = std::make_unique<X11Ereignisse>();
    escMarke_ = &x11->escMarke();
    return x11;
  }
  std::unique_ptr<Kuerzel> kuerzelFuer() {
    if (gnome()) return std::make_unique<GnomeKuerzel>(*shell_);
    if (kde()) {
      auto k = std::make_unique<KWinKuerzel>();
      if (k->da()) {
        // With X11Ereignisse in use the cast gives null and no callback is set. Otherwise Pelkon's
        // own Esc is announced to the shortcut, which lets the key go for that moment.
        if (auto* e = dynamic_cast<KWinEreignisse*>(ereignisse_.get()))
          e->beiEigenemEsc([w = k.get()](bool jetzt) { w->eigenesEsc(jetzt); });
        return k;
      }
    }
    // Reached on X11, on Wayland sessions whose helper did not answer, and on KDE without
    // kglobalaccel; in each case ereignisseFuer has set the mark.
    return std::make_unique<KuerzelX11>(*escMarke_);
  }
  // Asks which manager was really chosen, not which desktop runs: a GNOME session whose shell did
  // not answer has the accessibility manager and counts as neither.
  bool gnome() const { return dynamic_cast<GnomeFensterverwalter*>(verwalter_.get()) != nullptr; }
  bool kde() const { return dynamic_cast<KWinFensterverwalter*>(verwalter_.get()) != nullptr; }

  Plattform& plattform() override { return plattform_; }
  Kuerzel& kuerzel() override { return *kuerzel_; }
  Einzelstart& einzelstart() override { return einzelstart_; }
  std::string fehlt() override {
    std::string f = verwalter_->fehlt();
    // The line break goes in only when both texts are there; an empty result means that nothing is
    // lacking.
    if (!eingabeFehlt_.empty()) f += (f.empty() ? "" : "\n") + eingabeFehlt_;
    return f;
  }
  Fensterverwalter* fensterverwalter() override { return verwalter_.get(); }
  Mitteilung& mitteilung() override { return mitteilung_; }

 private:
  std::unique_ptr<GnomeShell> shell_;
  std::unique_ptr<KWinSkripte> kwin_;
  std::unique_ptr<Fensterverwalter> verwalter_;
  std::unique_ptr<AtspiZugang> zugang_;
  std::unique_ptr<KWinEingabe> eingabe_;
  std::string eingabeFehlt_;
  EscMarke* escMarke_ = nullptr;
  std::unique_ptr<Ereignisse> ereignisse_;
  std::unique_ptr<XdgArbeitsplatz> arbeitsplatz_;
  std::unique_ptr<Uhr> uhr_;
  std::unique_ptr<Katalogquelle> katalog_;
  std::unique_ptr<Mikrofon> mikrofon_;
  std::unique_ptr<Kuerzel> kuerzel_;
  DbusEinzelstart einzelstart_;
  DbusMitteilung mitteilung_;
  // Built from the objects above, so it stays last: they exist before it and are destroyed after
  // it.
  Plattform plattform_;
};

}  // namespace

std::unique_ptr<Rechner> neuePlattform(std::string heim) { return std::make_unique<LinuxRechner>(std::move(heim)); }

}  // namespace pelkon
