#!/usr/bin/python3
# The plain walk of lesen_bench.cpp through the Python bindings of libatspi: one walk of the first
# window of process PID per input line, answered with "MS ELEMENTE".
#
#   lesen_pyatspi.py PID
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

TEXTROLLEN = {Atspi.Role.TEXT, Atspi.Role.ENTRY, Atspi.Role.LABEL}


def fenster(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid and app.get_child_count() > 0:
            return app.get_child_at_index(0)
    return None


def gang(wurzel):
    elemente = 0
    stapel = [(wurzel, 0)]
    while stapel and elemente < 4000:
        el, tiefe = stapel.pop()
        elemente += 1
        try:
            rolle = el.get_role()
            el.get_name()
            el.get_description()
            el.get_state_set()
            komponente = el.get_component_iface()
            if komponente is not None:
                komponente.get_extents(Atspi.CoordType.SCREEN)
            if rolle in TEXTROLLEN:
                text = el.get_text_iface()
                if text is not None:
                    text.get_text(0, -1)
                el.get_attributes()
            n = min(el.get_child_count(), 300)
        except Exception:
            continue
        if tiefe > 44:
            continue
        kinder = []
        for i in range(n):
            try:
                kinder.append(el.get_child_at_index(i))
            except Exception:
                kinder.append(None)
        for k in reversed(kinder):
            if k is not None:
                stapel.append((k, tiefe + 1))
    return elemente


def main():
    pid = int(sys.argv[1])
    for _ in sys.stdin:
        w = fenster(pid)
        anfang = time.monotonic()
        n = gang(w) if w is not None else 0
        print(f"{(time.monotonic() - anfang) * 1000:.3f} {n}", flush=True)


main()
