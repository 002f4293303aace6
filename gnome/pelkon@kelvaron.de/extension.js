// Pelkon's helper inside GNOME Shell: what only the compositor knows, over the session bus.
//
// Only the programs named in erlaubt.json beside this file (written when Pelkon sets itself up) may
// call it: the methods type, click and read every window's title.
'use strict';

const { Clutter, Gio, GLib, Meta, Shell, St } = imports.gi;
const Main = imports.ui.main;
const ExtensionUtils = imports.misc.extensionUtils;

const NAME = 'de.kelvaron.PelkonShell';
const PFAD = '/de/kelvaron/PelkonShell';
const SCHNITTSTELLE = `
<node>
  <interface name="de.kelvaron.PelkonShell">
    <method name="Fenster"><arg type="s" direction="out" name="liste"/></method>
    <method name="Aktiviere"><arg type="t" direction="in" name="id"/><arg type="b" direction="out" name="ok"/></method>
    <method name="Platziere">
      <arg type="t" direction="in" name="id"/><arg type="i" direction="in" name="x"/><arg type="i" direction="in" name="y"/>
      <arg type="b" direction="in" name="oben"/><arg type="b" direction="out" name="ok"/>
    </method>
    <method name="Ring">
      <arg type="i" direction="in" name="x"/><arg type="i" direction="in" name="y"/>
      <arg type="i" direction="in" name="breite"/><arg type="i" direction="in" name="hoehe"/>
      <arg type="d" direction="in" name="radius"/><arg type="d" direction="in" name="linie"/>
      <arg type="u" direction="in" name="farbe"/>
    </method>
    <method name="RingAus"/>
    <method name="RingLage">
      <arg type="b" direction="out" name="gezeigt"/><arg type="i" direction="out" name="x"/><arg type="i" direction="out" name="y"/>
      <arg type="i" direction="out" name="breite"/><arg type="i" direction="out" name="hoehe"/>
    </method>
    <method name="Taste"><arg type="u" direction="in" name="keyval"/><arg type="b" direction="in" name="runter"/></method>
    <method name="Zeige"><arg type="d" direction="in" name="x"/><arg type="d" direction="in" name="y"/></method>
    <method name="Knopf"><arg type="b" direction="in" name="runter"/></method>
    <method name="Zeiger"><arg type="d" direction="out" name="x"/><arg type="d" direction="out" name="y"/></method>
    <method name="Kuerzel"><arg type="b" direction="in" name="an"/><arg type="b" direction="out" name="ok"/></method>
    <method name="EscWache"><arg type="b" direction="in" name="an"/><arg type="b" direction="out" name="ok"/></method>
    <signal name="KuerzelAn"/>
    <signal name="KuerzelAus"/>
    <signal name="Esc"/>
    <property name="Version" type="u" access="read"/>
  </interface>
</node>`;

const ESC = Clutter.KEY_Escape;

function rechteck(r) {
  return [r.x, r.y, r.width, r.height];
}

function zeit() {
  return GLib.get_monotonic_time();
}

class Helfer {
  constructor(ort) {
    this._ort = ort;
    this._erlaubt = this._leseErlaubt();
    this._tastatur = null;
    this._zeiger = null;
    this._ring = null;
    this._kuerzel = 0;
    this._esc = false;
    this._escAktion = 0;
    this._anrufer = 0;
    this._unten = 0;
    this._geprueft = new Map();
    this._escPid = 0;
    this._dbus = Gio.DBusExportedObject.wrapJSObject(SCHNITTSTELLE, this);
    this._dbus.export(Gio.DBus.session, PFAD);
    this._name = Gio.bus_own_name_on_connection(Gio.DBus.session, NAME, Gio.BusNameOwnerFlags.REPLACE, null, null);
    this._signal = global.display.connect('accelerator-activated', (_d, aktion) => this._taste(aktion));
    this._fokus = global.display.connect('notify::focus-window', () => this._escPruefen());
    // From the start: programs take the seat's pointer and keyboard when they start, and one started
    // before a device existed misses its first events (a headless seat has none of its own).
    this._tastaturGeraet();
    this._zeigerGeraet();
  }

  _leseErlaubt() {
    try {
      const [, inhalt] = GLib.file_get_contents(GLib.build_filenamev([this._ort, 'erlaubt.json']));
      const liste = JSON.parse(new TextDecoder().decode(inhalt));
      return Array.isArray(liste) ? liste.filter(p => typeof p === 'string') : [];
    } catch (e) {
      return [];
    }
  }

  // The caller's process id when its executable is one of the allowed, else null.
  _darf(invocation) {
    const sender = invocation.get_sender();
    if (this._geprueft.has(sender)) return this._geprueft.get(sender);
    let pid = null;
    try {
      const antwort = Gio.DBus.session.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus',
        'org.freedesktop.DBus', 'GetConnectionUnixProcessID', new GLib.Variant('(s)', [sender]),
        new GLib.VariantType('(u)'), Gio.DBusCallFlags.NONE, 1000, null);
      [pid] = antwort.deep_unpack();
      const exe = GLib.file_read_link(`/proc/${pid}/exe`);
      // A setup since the shell started may have added a program.
      if (!this._erlaubt.includes(exe)) this._erlaubt = this._leseErlaubt();
      if (!this._erlaubt.includes(exe)) pid = null;
    } catch (e) {
      pid = null;
    }
    // A bus name is never given to another connection, so the answer holds for the sender's lifetime.
    this._geprueft.set(sender, pid);
    return pid;
  }

  zerstoere() {
    this._RingAus();
    this._Kuerzel(false);
    this._EscWache(false);
    global.display.disconnect(this._signal);
    global.display.disconnect(this._fokus);
    this._dbus.unexport();
    Gio.bus_unown_name(this._name);
    this._tastatur = null;
    this._zeiger = null;
  }

  get Version() {
    return 1;
  }

  // The managed windows, bottom to top.
  Fenster() {
    const fokus = global.display.focus_window;
    const liste = [];
    for (const akteur of global.get_window_actors()) {
      const w = akteur.get_meta_window();
      if (!w || w.is_override_redirect() || w.minimized) continue;
      liste.push({
        id: String(w.get_id()),
        pid: w.get_pid(),
        titel: w.get_title() || '',
        klassen: [w.get_wm_class() || '', w.get_wm_class_instance() || '', w.get_gtk_application_id() || '',
          w.get_sandboxed_app_id() || ''].filter(k => k),
        rahmen: rechteck(w.get_frame_rect()),
        puffer: rechteck(w.get_buffer_rect()),
        wayland: w.get_client_type() === Meta.WindowClientType.WAYLAND,
        aktiv: w === fokus,
        oben: w.is_above(),
      });
    }
    return JSON.stringify(liste);
  }

  _finde(id) {
    for (const akteur of global.get_window_actors()) {
      const w = akteur.get_meta_window();
      if (w && String(w.get_id()) === String(id)) return w;
    }
    return null;
  }

  Aktiviere(id) {
    const w = this._finde(id);
    if (!w) return false;
    Main.activateWindow(w);
    return true;
  }

  Platziere(id, x, y, oben) {
    const w = this._finde(id);
    if (!w) return false;
    w.move_frame(true, x, y);
    if (oben) w.make_above(); else w.unmake_above();
    return true;
  }

  Ring(x, y, breite, hoehe, radius, linie, farbe) {
    this._RingAus();
    const hex = ('000000' + farbe.toString(16)).slice(-6);
    this._ring = new St.Widget({
      name: 'pelkon-ring',
      reactive: false,
      x, y, width: breite, height: hoehe,
      style: `border: ${linie}px solid #${hex}; border-radius: ${radius}px; background-color: transparent;`,
    });
    // Above every window, and no part of the input region: clicks go to what lies below.
    Main.layoutManager.addTopChrome(this._ring, { affectsInputRegion: false, trackFullscreen: false });
  }

  // Where the ring stands in the shell's scene, and whether it is shown.
  RingLage() {
    if (!this._ring || !this._ring.mapped) return [false, 0, 0, 0, 0];
    const [x, y] = this._ring.get_transformed_position();
    const [breite, hoehe] = this._ring.get_transformed_size();
    return [true, Math.round(x), Math.round(y), Math.round(breite), Math.round(hoehe)];
  }

  RingAus() {
    if (!this._ring) return;
    Main.layoutManager.removeChrome(this._ring);
    this._ring.destroy();
    this._ring = null;
  }

  _tastaturGeraet() {
    if (!this._tastatur) {
      const sitz = Clutter.get_default_backend().get_default_seat();
      this._tastatur = sitz.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
      // A new device's first key goes missing: a harmless one goes first.
      this._tastatur.notify_keyval(zeit(), Clutter.KEY_Shift_L, Clutter.KeyState.PRESSED);
      this._tastatur.notify_keyval(zeit(), Clutter.KEY_Shift_L, Clutter.KeyState.RELEASED);
    }
    return this._tastatur;
  }

  _zeigerGeraet() {
    if (!this._zeiger) {
      const sitz = Clutter.get_default_backend().get_default_seat();
      this._zeiger = sitz.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
      // As with the keyboard the first event goes missing: a move to where the pointer is goes first.
      const [x, y] = global.get_pointer();
      this._zeiger.notify_absolute_motion(zeit(), x, y);
    }
    return this._zeiger;
  }

  Taste(keyval, runter) {
    // Pelkon's own Esc goes to the program: the watch lets it pass.
    const eigeneEsc = keyval === ESC && this._esc;
    if (eigeneEsc && runter) this._escLos();
    this._tastaturGeraet().notify_keyval(zeit(), keyval, runter ? Clutter.KeyState.PRESSED : Clutter.KeyState.RELEASED);
    if (eigeneEsc && !runter) this._escPruefen();
  }

  Zeige(x, y) {
    this._zeigerGeraet().notify_absolute_motion(zeit(), x, y);
  }

  Knopf(runter) {
    this._zeigerGeraet().notify_button(zeit(), Clutter.BUTTON_PRIMARY,
      runter ? Clutter.ButtonState.PRESSED : Clutter.ButtonState.RELEASED);
  }

  Zeiger() {
    const [x, y] = global.get_pointer();
    return [x, y];
  }

  _greif(kombination) {
    const aktion = global.display.grab_accelerator(kombination, Meta.KeyBindingFlags.NONE);
    if (aktion === Meta.KeyBindingAction.NONE) return 0;
    Main.wm.allowKeybinding(Meta.external_binding_name_for_action(aktion), Shell.ActionMode.ALL);
    return aktion;
  }

  _lass(aktion) {
    if (!aktion) return;
    Main.wm.allowKeybinding(Meta.external_binding_name_for_action(aktion), Shell.ActionMode.NONE);
    global.display.ungrab_accelerator(aktion);
  }

  Kuerzel(an) {
    if (an) {
      if (!this._kuerzel) this._kuerzel = this._greif('<Alt><Shift>space');
      return this._kuerzel !== 0;
    }
    this._lass(this._kuerzel);
    this._kuerzel = 0;
    this._stoppeHalten();
    return true;
  }

  _escGreif() {
    if (!this._escAktion) this._escAktion = this._greif('Escape');
  }

  _escLos() {
    this._lass(this._escAktion);
    this._escAktion = 0;
  }

  // While a run goes, Esc pressed in another program is Pelkon's; in Pelkon's own window (the bar) it
  // stays the bar's.
  EscWache(an) {
    this._esc = an;
    this._escPid = an ? this._anrufer : 0;
    this._escPruefen();
    return !an || this._escAktion !== 0 || this._vorneIstPelkon();
  }

  _vorneIstPelkon() {
    const w = global.display.focus_window;
    return w !== null && w.get_pid() === this._escPid;
  }

  _escPruefen() {
    if (this._esc && !this._vorneIstPelkon()) this._escGreif(); else this._escLos();
  }

  _stoppeHalten() {
    if (this._unten) GLib.source_remove(this._unten);
    this._unten = 0;
  }

  _taste(aktion) {
    if (aktion && aktion === this._escAktion) {
      this._dbus.emit_signal('Esc', null);
      return;
    }
    if (!aktion || aktion !== this._kuerzel || this._unten) return;
    this._dbus.emit_signal('KuerzelAn', null);
    // No release event comes for an accelerator: the combination is up once Alt or Shift is.
    const maske = Clutter.ModifierType.MOD1_MASK | Clutter.ModifierType.SHIFT_MASK;
    this._unten = GLib.timeout_add(GLib.PRIORITY_DEFAULT, 20, () => {
      const [, , zustand] = global.get_pointer();
      if ((zustand & maske) === maske) return GLib.SOURCE_CONTINUE;
      this._unten = 0;
      this._dbus.emit_signal('KuerzelAus', null);
      return GLib.SOURCE_REMOVE;
    });
  }
}

// What each method returns over the bus; every call is checked against its caller first.
const ANTWORTEN = {
  Fenster: '(s)', Aktiviere: '(b)', Platziere: '(b)', Ring: null, RingAus: null, Taste: null, Zeige: null,
  Knopf: null, Zeiger: '(dd)', Kuerzel: '(b)', EscWache: '(b)', RingLage: '(biiii)',
};
for (const [methode, typ] of Object.entries(ANTWORTEN)) {
  const tue = Helfer.prototype[methode];
  delete Helfer.prototype[methode];
  Helfer.prototype[`_${methode}`] = tue;
  Helfer.prototype[`${methode}Async`] = function (parameter, invocation) {
    const pid = this._darf(invocation);
    if (pid === null) {
      invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied', 'Nur Pelkon darf das.');
      return;
    }
    try {
      this._anrufer = pid;
      const ergebnis = tue.apply(this, parameter);
      if (!typ) invocation.return_value(null);
      else invocation.return_value(new GLib.Variant(typ, Array.isArray(ergebnis) ? ergebnis : [ergebnis]));
    } catch (e) {
      invocation.return_dbus_error('org.freedesktop.DBus.Error.Failed', String(e));
    }
  };
}

class Erweiterung {
  constructor(meta) {
    this._ort = meta.path;
    this._helfer = null;
  }

  enable() {
    this._helfer = new Helfer(this._ort);
  }

  disable() {
    if (this._helfer) this._helfer.zerstoere();
    this._helfer = null;
  }
}

function init(meta) {
  return new Erweiterung(meta);
}
