#!/usr/bin/env python3
"""A stand-in for the Claude Code program, installed by tests as <home>/.local/bin/claude (a link to this file).

It checks how it was started (arguments, environment, working directory); anything wrong goes to
<home>/claude_fehler.txt and stderr, and it exits with status 3. Its pid is appended to <home>/claude_pids, every
input line to <home>/claude_eingaben.jsonl. Each input line is answered from <home>/claude_szenario.json: a list
with one entry per request, each a list of steps:
  "text"                  written as it is
  {"hex": "e282"}          raw bytes
  {"pause": 0.05}          a pause, so the pieces arrive apart
  {"ergebnis": "…"}        a result line; with "fehler": true it is an error; {"ergebnis": null} leaves "result" out
  {"aktionen": [...]}      a result line whose text is {"aktionen": [...]} with element references resolved
  {"zeile": object}        that object as one JSON line
  "ende"                   exit without a result
  "haengen"                wait until terminated
  "stur"                   ignore SIGTERM and wait
  "enkel"                  start a long sleep in the same process group (pid in <home>/claude_enkel)
  "fluechtling"            start a long sleep in a session of its own, out of the group (pid in <home>/claude_enkel)
  "daemon"                 start a long sleep as a daemon does: forked twice in a session of its own, its parent gone,
                           so it is handed to whoever reaps orphans (pid in <home>/claude_enkel)
  "absturz"                die at once by SIGKILL, whatever was written so far
  "endlos"                 write bytes without a line feed until stopped
The environment it got is written to <home>/claude_umgebung.json.
After the list every request gets a "fertig" result.
"""

import json
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import skript_elemente  # noqa: E402

def heim_aus_pfad(pfad):
    for ende in ("/.local/bin/claude", "/.local/node/bin/claude"):
        if pfad.endswith(ende):
            return pfad[: -len(ende)]
    return os.path.dirname(pfad)


HEIM = heim_aus_pfad(sys.argv[0])


def datei(name):
    return os.path.join(HEIM, name)


def falsch(grund):
    with open(datei("claude_fehler.txt"), "a", encoding="utf-8") as f:
        f.write(grund + "\n")
    sys.stderr.write(grund + "\n")
    sys.exit(3)


def pruefe_aufruf():
    erwartet = ["-p", "--input-format", "stream-json", "--output-format", "stream-json", "--verbose", "--model",
                "sonnet", "--tools", "", "--setting-sources", "", "--strict-mcp-config",
                "--no-session-persistence", "--system-prompt"]
    argumente = sys.argv[1:]
    if len(argumente) != 16 or argumente[:15] != erwartet:
        falsch("argumente: " + json.dumps(argumente[:15]))
    if not argumente[15].strip():
        falsch("regeln fehlen")
    pfad = HEIM + "/.local/node/bin:/opt/homebrew/bin:/usr/bin:/bin"
    if os.environ.get("PATH") != pfad:
        falsch("PATH: " + os.environ.get("PATH", ""))
    if os.environ.get("MAX_THINKING_TOKENS") != "0":
        falsch("MAX_THINKING_TOKENS: " + os.environ.get("MAX_THINKING_TOKENS", ""))
    verzeichnis = next((v for v in (os.environ.get("XDG_RUNTIME_DIR"), os.environ.get("TMPDIR")) if v and os.path.isdir(v)), "/tmp")
    if os.path.realpath(os.getcwd()) != os.path.realpath(verzeichnis):
        falsch("verzeichnis: " + os.getcwd())
    with open(datei("claude_argumente.json"), "w", encoding="utf-8") as f:
        json.dump(argumente, f, ensure_ascii=False)
    with open(datei("claude_umgebung.json"), "w", encoding="utf-8") as f:
        json.dump(dict(os.environ), f, ensure_ascii=False)


def schreibe(daten):
    sys.stdout.buffer.write(daten)
    sys.stdout.buffer.flush()


def ergebnis(text, fehler=False, mit_text=True):
    zeile = {"type": "result", "subtype": "error" if fehler else "success", "is_error": fehler}
    if mit_text:
        zeile["result"] = text
    schreibe((json.dumps(zeile, ensure_ascii=False) + "\n").encode("utf-8"))


def warte_fuer_immer():
    while True:
        time.sleep(3600)


def antworte(schritte, listing):
    for s in schritte:
        if s == "ende":
            sys.exit(0)
        elif s == "haengen":
            warte_fuer_immer()
        elif s == "stur":
            signal.signal(signal.SIGTERM, signal.SIG_IGN)
            with open(datei("claude_stur"), "w") as f:
                f.write(str(os.getpid()))
            warte_fuer_immer()
        elif s in ("enkel", "fluechtling"):
            befehl = ["sleep", "300"] if s == "enkel" else ["setsid", "sleep", "300"]
            enkel = subprocess.Popen(befehl)
            # Only once it has left the group is it out of the group's reach.
            for _ in range(200):
                try:
                    if s == "enkel" or os.getpgid(enkel.pid) != os.getpgid(0):
                        break
                except ProcessLookupError:
                    break
                time.sleep(0.005)
            # Whole or not at all: a test reads it as soon as it is there.
            with open(datei("claude_enkel.neu"), "w") as f:
                f.write(str(enkel.pid))
            os.replace(datei("claude_enkel.neu"), datei("claude_enkel"))
        elif s == "daemon":
            lesen, schreiben = os.pipe()
            zwischen = os.fork()
            if zwischen == 0:
                os.setsid()
                enkel = os.fork()
                if enkel == 0:
                    os.execvp("sleep", ["sleep", "300"])
                os.write(schreiben, str(enkel).encode())
                os._exit(0)
            os.waitpid(zwischen, 0)
            enkel = int(os.read(lesen, 32))
            with open(datei("claude_enkel.neu"), "w") as f:
                f.write(str(enkel))
            os.replace(datei("claude_enkel.neu"), datei("claude_enkel"))
        elif s == "absturz":
            os.kill(os.getpid(), signal.SIGKILL)
        elif s == "endlos":
            stueck = b"x" * 65536
            while True:
                schreibe(stueck)
        elif isinstance(s, str):
            schreibe(s.encode("utf-8"))
        elif "hex" in s:
            schreibe(bytes.fromhex(s["hex"]))
        elif "pause" in s:
            time.sleep(float(s["pause"]))
        elif "ergebnis" in s:
            ergebnis(s["ergebnis"], bool(s.get("fehler", False)), s["ergebnis"] is not None)
        elif "aktionen" in s:
            ergebnis(skript_elemente.inhalt(s, listing), bool(s.get("fehler", False)))
        elif "zeile" in s:
            schreibe((json.dumps(s["zeile"], ensure_ascii=False) + "\n").encode("utf-8"))


def main():
    with open(datei("claude_pids"), "a") as f:
        f.write(f"{os.getpid()}\n")
    pruefe_aufruf()
    try:
        with open(datei("claude_szenario.json"), encoding="utf-8") as f:
            szenario = json.load(f)
    except FileNotFoundError:
        szenario = []
    for zeile in sys.stdin.buffer:
        with open(datei("claude_eingaben.jsonl"), "ab") as f:
            f.write(zeile)
        try:
            nachricht = json.loads(zeile)
            listing = nachricht["message"]["content"][0]["text"]
        except (ValueError, KeyError, IndexError, TypeError):
            listing = ""
        if szenario:
            antworte(szenario.pop(0), listing)
        else:
            ergebnis(json.dumps({"aktionen": [{"typ": "fertig", "text": "Skript zu Ende."}]}, ensure_ascii=False))


if __name__ == "__main__":
    main()
