"""Every fixture pins the version of each library it imports through GObject introspection: with GTK 4
installed beside GTK 3, an unpinned Gdk loads 4.0 and the fixture never starts."""

import ast
import pathlib
import sys

# Libraries that come in one version only.
EINZIG = {"GLib", "GObject", "Gio"}


def fehler(datei):
    baum = ast.parse(datei.read_text(encoding="utf-8"), str(datei))
    gepinnt, geladen = set(), set()
    for knoten in ast.walk(baum):
        if isinstance(knoten, ast.Call) and getattr(knoten.func, "attr", "") == "require_version" and knoten.args:
            if isinstance(knoten.args[0], ast.Constant):
                gepinnt.add(knoten.args[0].value)
        if isinstance(knoten, ast.ImportFrom) and knoten.module == "gi.repository":
            geladen.update(n.name for n in knoten.names)
    return sorted(geladen - gepinnt - EINZIG)


ordner = pathlib.Path(sys.argv[1])
dateien = sorted(ordner.glob("*.py"))
schlecht = {d.name: f for d in dateien if (f := fehler(d))}
for name, fehlt in schlecht.items():
    print(f"{name}: ohne festgelegte Version: {', '.join(fehlt)}")
sys.exit(1 if schlecht or not dateien else 0)
