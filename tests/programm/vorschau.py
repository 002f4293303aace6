#!/usr/bin/env python3
"""Runs the built pelkon with a private HOME and XDG tree and checks its command line and preview.

vorschau.py FALL PELKON REGELN VERSION
"""
import json
import os
import re
import subprocess
import sys
import tempfile

FALL, PELKON, REGELN, VERSION = sys.argv[1:5]

fehler = []


def pruefe(bedingung, was):
    if not bedingung:
        fehler.append(was)


def regeln():
    # The contract in this platform's words, as agreed byte for byte.
    return open(REGELN, encoding="utf-8", newline="").read()


def baum(wurzel):
    """A home with its own desktop entries and one system data directory."""
    eintraege = {
        "heim/.local/share/applications/calc.desktop":
            "[Desktop Entry]\nType=Application\nName=Calculator\nName[de]=Rechner\nExec=calc\n",
        "heim/.local/share/applications/konsole.desktop":
            "[Desktop Entry]\nType=Application\nName=Terminal\nExec=xterm\n",
        "heim/.local/share/applications/versteckt.desktop":
            "[Desktop Entry]\nType=Application\nName=Versteckt\nNoDisplay=true\n",
        "system/applications/galculator.desktop":
            "[Desktop Entry]\nType=Application\nName=Galculator\nExec=galculator\n",
        "system/applications/calc.desktop":
            "[Desktop Entry]\nType=Application\nName=Verdeckt\n",
    }
    for pfad, inhalt in eintraege.items():
        voll = os.path.join(wurzel, pfad)
        os.makedirs(os.path.dirname(voll), exist_ok=True)
        with open(voll, "w", encoding="utf-8") as f:
            f.write(inhalt)


def pelkon(wurzel, *argumente):
    umgebung = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": os.path.join(wurzel, "heim"),
        "XDG_DATA_DIRS": os.path.join(wurzel, "system"),
        "XDG_RUNTIME_DIR": wurzel,
        "TMPDIR": wurzel,
        "LANG": "C.UTF-8",
    }
    return subprocess.run([PELKON, *argumente], env=umgebung, capture_output=True, timeout=30)


def aufruf(wurzel):
    for argumente in ([], ["--help"], ["--zeigen"]):
        r = pelkon(wurzel, *argumente)
        # Without a graphical session the assistant cannot start: it says so and shows the calls.
        pruefe(r.returncode == (0 if argumente == ["--help"] else 1), f"{argumente}: exit {r.returncode}")
        pruefe(r.stdout.decode().startswith("Aufruf: pelkon"), f"{argumente}: kein Nutzungstext")
        if argumente != ["--help"]:
            pruefe(r.stderr.decode() == "pelkon: Ohne grafische Sitzung gibt es keine Leiste.\n\n",
                   f"{argumente}: stderr {r.stderr!r}")
    r = pelkon(wurzel, "--version")
    pruefe(r.returncode == 0 and r.stdout == f"pelkon {VERSION}\n".encode(), f"--version: {r.returncode} {r.stdout!r}")
    for argumente in (["--gibtsnicht"], ["--ziel"], ["--vorschau", "--vorschau"], ["frei"],
                      ["--zeigen", "--vorschau"], ["--vorschau", "--ziel", "--programm", "x"], ["--programm", "x"],
                      ["--\x1b]0;T\x07\x1b[2J\u009b31m"], ["fr\x1b[2Kei"]):
        r = pelkon(wurzel, *argumente)
        pruefe(r.returncode == 2, f"{argumente}: exit {r.returncode}")
        pruefe(r.stdout == b"", f"{argumente}: stdout {r.stdout!r}")
        pruefe(r.stderr.decode().startswith("pelkon: ") and "Aufruf: pelkon" in r.stderr.decode(),
               f"{argumente}: stderr {r.stderr!r}")
        # The argument is echoed, but nothing in it steers the terminal.
        pruefe(not any(c in r.stderr.decode() for c in "\x1b\x07\u009b"), f"{argumente}: Steuerzeichen in {r.stderr!r}")


WOCHENTAG = "(Montag|Dienstag|Mittwoch|Donnerstag|Freitag|Samstag|Sonntag)"
MONAT = "(Januar|Februar|März|April|Mai|Juni|Juli|August|September|Oktober|November|Dezember)"


def nachrichten(wurzel, *argumente):
    r = pelkon(wurzel, "--vorschau", *argumente)
    pruefe(r.returncode == 0, f"--vorschau {argumente}: exit {r.returncode}, {r.stderr!r}")
    pruefe(r.stdout.endswith(b"]\n"), "die Ausgabe endet nicht mit dem Array und einem Zeilenvorschub")
    daten = json.loads(r.stdout.decode("utf-8"))
    pruefe(b"\\u" not in r.stdout, "Nicht-ASCII-Zeichen sind maskiert")
    pruefe(b"Mac" not in r.stdout and b"MAC" not in r.stdout, "die Vorschau spricht von einem Mac")
    pruefe(isinstance(daten, list) and len(daten) == 2, f"kein Array aus zwei Nachrichten: {daten!r}")
    pruefe(daten[0] == {"role": "system", "content": regeln()}, "die Systemnachricht ist nicht regeln")
    pruefe(r.stdout.startswith(b'[{"role":"system","content":"'), "die Ausgabe beginnt nicht mit der Systemrolle")
    pruefe(list(daten[1].keys()) == ["role", "content"] and daten[1]["role"] == "user", "die Nutzernachricht fehlt")
    return daten[1]["content"]


def vorschau(wurzel):
    inhalt = nachrichten(wurzel, "--ziel", "was steht hier?")
    muster = (r"PROGRAMME AUF DIESEM RECHNER: Calculator \(Rechner\), Galculator\n"
              rf"DATUM: {WOCHENTAG}, \d{{1,2}}\. {MONAT} \d{{4}} um \d\d:\d\d\n"
              r"\n"
              r"Kein Programm aktiv\.\n"
              r"\n"
              r"BISHER ERLEDIGT:\n"
              r"noch nichts\n"
              r"\n"
              r"ZIEL DES NUTZERS: was steht hier\?\n"
              r"Welche Aktionen jetzt\?")
    pruefe(re.fullmatch(muster, inhalt) is not None, f"Nutzernachricht hat nicht den Aufbau:\n{inhalt}")

    inhalt = nachrichten(wurzel)
    pruefe(inhalt.endswith("\n\nZIEL DES NUTZERS: \nWelche Aktionen jetzt?"), f"ohne --ziel:\n{inhalt}")

    inhalt = nachrichten(wurzel, "--ziel=Öffne „Rechner“ … \U0001F44D\U0001F3FD")
    pruefe(inhalt.endswith("ZIEL DES NUTZERS: Öffne „Rechner“ … \U0001F44D\U0001F3FD\nWelche Aktionen jetzt?"),
           "das Ziel kommt nicht Byte für Byte an")

    # Arguments may carry broken UTF-8; the output must stay valid JSON.
    r = subprocess.run([PELKON, "--vorschau", "--ziel", b"a\xffb"], capture_output=True, timeout=30,
                       env={"HOME": os.path.join(wurzel, "heim"), "XDG_DATA_DIRS": os.path.join(wurzel, "system")})
    pruefe(r.returncode == 0, f"kaputtes UTF-8: exit {r.returncode}")
    pruefe(json.loads(r.stdout.decode("utf-8"))[1]["content"].endswith("ZIEL DES NUTZERS: a\ufffdb\nWelche Aktionen jetzt?"),
           "kaputtes UTF-8 wird nicht ersetzt")


    # The preview goes to a terminal: C1 controls, bidirectional controls and line separators are escaped
    # in the JSON (same meaning), so none reaches the terminal raw.
    steuer = "a\u009b31mb\u0085c\u009d0;T\u009cd\u202ee\u2066f\u200fg\u061ch\u2028i\u2029j"
    r = subprocess.run([PELKON, "--vorschau", "--ziel", steuer], capture_output=True, timeout=30,
                       env={"HOME": os.path.join(wurzel, "heim"), "XDG_DATA_DIRS": os.path.join(wurzel, "system")})
    pruefe(r.returncode == 0, f"Steuerzeichen: exit {r.returncode}")
    # The goal as a run takes it: one line of plain text, its line breaks as blanks, its controls gone.
    pruefe(json.loads(r.stdout.decode("utf-8"))[1]["content"].endswith("ZIEL DES NUTZERS: a31mb c0;Tdefgh i j\nWelche Aktionen jetzt?"),
           "das Ziel kommt nicht als eine Zeile Klartext an")
    for roh in ["\u009b", "\u0085", "\u009d", "\u009c", "\u202e", "\u2066", "\u200f", "\u061c", "\u2028", "\u2029"]:
        pruefe(roh.encode("utf-8") not in r.stdout, f"U+{ord(roh):04X} steht roh in der Ausgabe")
        pruefe(f"\\u{ord(roh):04x}".encode() not in r.stdout, f"U+{ord(roh):04X} steht maskiert in der Ausgabe")


def programm(wurzel):
    r = pelkon(wurzel, "--vorschau", "--ziel", "x", "--programm", "Mousepad")
    pruefe(r.returncode == 2, f"--programm: exit {r.returncode}")
    pruefe(r.stdout == b"", f"--programm: stdout {r.stdout!r}")
    pruefe(r.stderr.decode() == "Programm „Mousepad“ läuft nicht.\n", f"--programm: stderr {r.stderr!r}")
    r = pelkon(wurzel, "--vorschau", "--programm", "Maus\x1b[2K\u202epad")
    pruefe(r.returncode == 2, f"--programm mit Steuerzeichen: exit {r.returncode}")
    pruefe(r.stderr.decode() == "Programm „Maus\ufffd\ufffdpad“ läuft nicht.\n", f"--programm: stderr {r.stderr!r}")


with tempfile.TemporaryDirectory(prefix="pelkon-vorschau-") as wurzel:
    baum(wurzel)
    {"aufruf": aufruf, "vorschau": vorschau, "programm": programm}[FALL](wurzel)

for f in fehler:
    print("FEHLER:", f, file=sys.stderr)
sys.exit(1 if fehler else 0)
