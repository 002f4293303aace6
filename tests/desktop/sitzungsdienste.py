#!/usr/bin/python3
"""Session services a desktop offers, as far as the assistant's tests need them (run inside schreibtisch.sh):

  sitzungsdienste.py wache DATEI          a StatusNotifierWatcher with a host; each registered item's
                                          service name becomes a line of DATEI
  sitzungsdienste.py mitteilungen DATEI   a notification server; each notification becomes the line
                                          "SUMMARY<TAB>BODY" of DATEI
  sitzungsdienste.py klicke DIENST TITEL  clicks the menu entry TITEL of the status item DIENST (its
                                          com.canonical.dbusmenu menu); exit 1 when there is none

The services run until they are killed.
"""
import sys

from gi.repository import Gio, GLib

WACHE = """<node><interface name='org.kde.StatusNotifierWatcher'>
  <method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>
  <method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>
  <property name='RegisteredStatusNotifierItems' type='as' access='read'/>
  <property name='IsStatusNotifierHostRegistered' type='b' access='read'/>
  <property name='ProtocolVersion' type='i' access='read'/>
  <signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>
</interface></node>"""

MITTEILUNGEN = """<node><interface name='org.freedesktop.Notifications'>
  <method name='Notify'>
    <arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>
    <arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>
    <arg type='a{sv}' direction='in'/><arg type='i' direction='in'/><arg type='u' direction='out'/>
  </method>
  <method name='GetCapabilities'><arg type='as' direction='out'/></method>
  <method name='GetServerInformation'>
    <arg type='s' direction='out'/><arg type='s' direction='out'/><arg type='s' direction='out'/>
    <arg type='s' direction='out'/>
  </method>
  <method name='CloseNotification'><arg type='u' direction='in'/></method>
</interface></node>"""


def dienst(name, pfad, xml, methode, eigenschaft=None):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    knoten = Gio.DBusNodeInfo.new_for_xml(xml)
    bus.register_object(pfad, knoten.interfaces[0], methode, eigenschaft, None)
    Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE, None, None)
    GLib.MainLoop().run()


def wache(datei):
    items = []

    def methode(bus, absender, pfad, schnittstelle, name, werte, aufruf):
        if name == "RegisterStatusNotifierItem":
            # Items register by their service name or by their path (then the sender is the service).
            item = werte.unpack()[0]
            if item.startswith("/"):
                item = absender
            items.append(item)
            with open(datei, "a") as f:
                f.write(item + "\n")
            bus.emit_signal(None, pfad, schnittstelle, "StatusNotifierItemRegistered", GLib.Variant("(s)", (item,)))
        aufruf.return_value(None)

    def eigenschaft(bus, absender, pfad, schnittstelle, name):
        return {"RegisteredStatusNotifierItems": GLib.Variant("as", items),
                "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
                "ProtocolVersion": GLib.Variant("i", 0)}[name]

    dienst("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", WACHE, methode, eigenschaft)


def mitteilungen(datei):
    nummer = [0]

    def methode(bus, absender, pfad, schnittstelle, name, werte, aufruf):
        if name == "Notify":
            w = werte.unpack()
            with open(datei, "a") as f:
                f.write(w[3] + "\t" + w[4] + "\n")
            nummer[0] += 1
            aufruf.return_value(GLib.Variant("(u)", (nummer[0],)))
        elif name == "GetCapabilities":
            aufruf.return_value(GLib.Variant("(as)", (["body"],)))
        elif name == "GetServerInformation":
            aufruf.return_value(GLib.Variant("(ssss)", ("test", "pelkon", "1", "1.2")))
        else:
            aufruf.return_value(None)

    dienst("org.freedesktop.Notifications", "/org/freedesktop/Notifications", MITTEILUNGEN, methode)


def klicke(item, titel):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    menue = bus.call_sync(item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "Menu")), None,
                          Gio.DBusCallFlags.NONE, 3000, None).unpack()[0]
    _, (_, _, kinder) = bus.call_sync(item, menue, "com.canonical.dbusmenu", "GetLayout",
                                      GLib.Variant("(iias)", (0, -1, [])), None, Gio.DBusCallFlags.NONE, 3000,
                                      None).unpack()

    def suche(eintraege):
        for nummer, eigenschaften, unter in eintraege:
            if eigenschaften.get("label", "").replace("&", "") == titel:
                return nummer
            gefunden = suche(unter)
            if gefunden is not None:
                return gefunden
        return None

    nummer = suche(kinder)
    if nummer is None:
        sys.exit("kein Eintrag " + titel + " in " + repr(kinder))
    bus.call_sync(item, menue, "com.canonical.dbusmenu", "Event",
                  GLib.Variant("(isvu)", (nummer, "clicked", GLib.Variant("s", ""), 0)), None,
                  Gio.DBusCallFlags.NONE, 3000, None)


if __name__ == "__main__":
    {"wache": wache, "mitteilungen": mitteilungen, "klicke": klicke}[sys.argv[1]](*sys.argv[2:])
