#!/bin/bash
# Hold-to-talk end to end on the virtual desktop, with a real sound server and the stand-in whisper-cli:
# holding Alt+Shift+Space past 0.3 s starts a recording, speech played into the server lands in it,
# the release transcribes it and the run starts with the transcript; a tap records nothing.
# Runs inside schreibtisch.sh. Aufruf: stimme_test.sh PELKON QUELLE
set -u
pelkon=$1 quelle=$2

# whisper-cli must stand where Pelkon looks for it. A mount namespace of the test's own hides
# /usr/local/bin behind a private directory, so nothing outside sees it.
if [ -z "${PELKON_STIMME_INNEN:-}" ]; then
  unshare --mount --propagation private true 2>/dev/null || { echo "kein eigener Mount-Namensraum: übersprungen"; exit 77; }
  PELKON_STIMME_INNEN=1 exec unshare --mount --propagation private "$0" "$@"
fi
unset PELKON_STIMME_INNEN

ort=$PELKON_SCHREIBTISCH
kinder=()
aufraeumen() {
  for p in "${kinder[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${kinder[@]}"; do wait "$p" 2>/dev/null; done
}
trap aufraeumen EXIT
fehler() {
  echo "FEHLER: $*" >&2
  for f in pelkon.err pulse.err server.err; do [ -s "$ort/$f" ] && { echo "--- $f" >&2; tail -20 "$ort/$f" >&2; }; done
  exit 1
}
warte_bis() {  # SEKUNDEN BEFEHL…
  local ende=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$ende" ] || return 1
    sleep 0.05
  done
}

mount -t tmpfs -o mode=755 tmpfs /usr/local/bin || fehler "/usr/local/bin lässt sich nicht verdecken"
ln -s "$quelle/tools/whisper_stellvertreter.py" /usr/local/bin/whisper-cli
modell="$HOME/.local/share/kelvaron/modelle/ggml-small-q5_1.bin"
mkdir -p "$(dirname "$modell")"
printf ' Schreib\n  Milch kaufen ' > "$modell"

# The sound server: a silent null sink whose monitor is what every recording hears.
cat > "$ort/server.pa" <<'PA'
load-module module-native-protocol-unix
load-module module-null-sink sink_name=leer rate=16000 channels=1 format=s16le norewinds=1
set-default-sink leer
set-default-source leer.monitor
PA
pulseaudio -n -F "$ort/server.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no 2>"$ort/pulse.err" &
kinder+=($!)
warte_bis 10 pactl info || fehler "pulseaudio startet nicht"
espeak-ng -v de -w "$ort/sprache.wav" "Schreib Milch kaufen" || fehler "espeak-ng"

# The local model: every request is recorded, every reply ends the run.
# The first answer takes a while, so the bar can be seen while the spoken goal's run works.
printf '%s' '{"antworten": [{"warte": 3, "aktionen": [{"typ": "fertig", "text": "Erledigt."}]}], "sonst": {"aktionen": [{"typ": "fertig", "text": "Erledigt."}]}}' > "$ort/szenario.json"
python3 "$quelle/tools/ollama_skript.py" --port 11434 --szenario "$ort/szenario.json" \
  --protokoll "$ort/protokoll.jsonl" > "$ort/port" 2> "$ort/server.err" &
kinder+=($!)
warte_bis 10 test -s "$ort/port" || fehler "der Skript-Server meldet sich nicht (127.0.0.1:11434 belegt?)"

# A program to work in, frontmost.
zenity --entry --title=Notiz --text=Notiz >/dev/null 2>&1 &
kinder+=($!)
warte_bis 15 xdotool search --name '^Notiz$' || fehler "zenity erscheint nicht"

"$pelkon" > "$ort/pelkon.out" 2> "$ort/pelkon.err" &
pelkon_pid=$!
kinder+=($pelkon_pid)
# The recording file carries the process id of the assistant, whichever process that is.
aufnahme() { compgen -G "$XDG_RUNTIME_DIR/pelkon-*.wav"; }
tippe() { xdotool keydown alt+shift+space; sleep 0.05; xdotool keyup alt+shift+space; }
sichtbar() { xdotool search --onlyvisible --name '^Pelkon$'; }
# Ready once a tap opens the bar (its key combination is grabbed); a tap records nothing.
bereit() { tippe; sleep 0.5; sichtbar; }
warte_bis 20 bereit || fehler "die Leiste öffnet sich nicht auf Alt+Umschalt+Leertaste"
aufnahme && fehler "ein Tippen hat eine Aufnahme begonnen"
# The next tap closes it again.
tippe
warte_bis 5 sh -c "! xdotool search --onlyvisible --name '^Pelkon\$'" || fehler "die Leiste schließt nicht"

# Hold: the recording begins after 0.3 s.
start=$(date +%s%N)
xdotool keydown alt+shift+space
warte_bis 5 aufnahme || fehler "Halten beginnt keine Aufnahme"
verzug=$((($(date +%s%N) - start) / 1000000))
[ "$verzug" -ge 300 ] || fehler "die Aufnahme begann schon nach $verzug ms"
paplay --device=leer "$ort/sprache.wav" || fehler "paplay"
xdotool keyup alt+shift+space

aufrufe="$modell.aufrufe"
warte_bis 10 test -s "$aufrufe" || fehler "whisper-cli wurde nicht aufgerufen"
python3 - "$aufrufe" "$modell" <<'PY' || fehler "whisper-cli bekam nicht das Erwartete"
import json, sys
aufrufe = [json.loads(z) for z in open(sys.argv[1], encoding="utf-8")]
assert len(aufrufe) == 1, aufrufe
a = aufrufe[0]
assert a["argumente"][:6] == ["-m", sys.argv[2], "-l", "de", "-nt", "-np"], a
assert a["argumente"][6] == "-f" and len(a["argumente"]) == 8, a
t = a["ton"]
assert t and t["rate"] == 16000 and t["kanaele"] == 1 and t["bytes"] == 2 and t["kompression"] == "NONE", a
# The speech lasts about 1.5 s; it was all recorded, and it is not silence.
assert t["rahmen"] > 16000, a
assert t["spitze"] > 1000, a
PY
warte_bis 10 sh -c "! ls $XDG_RUNTIME_DIR/pelkon-*.wav" || fehler "die Aufnahme wurde nicht gelöscht"
# The run asked the model with the transcript as its goal.
ziel_gefragt() {
  python3 - "$ort/protokoll.jsonl" <<'PY'
import json, sys
for zeile in open(sys.argv[1], encoding="utf-8"):
    body = json.loads(zeile).get("body") or {}
    for m in body.get("messages", []) if isinstance(body, dict) else []:
        if m.get("role") == "user" and m.get("content", "").endswith("\n\nZIEL DES NUTZERS: Schreib Milch kaufen\nWelche Aktionen jetzt?"):
            sys.exit(0)
sys.exit(1)
PY
}
warte_bis 20 ziel_gefragt \
  || { cut -c1-600 "$ort/protokoll.jsonl" >&2; cat "$modell.aufrufe" >&2; fehler "der Lauf begann nicht mit der Abschrift"; }
# The run of a spoken goal shows the bar as a typed one does: progress, the stop button, a question.
sichtbar >/dev/null || fehler "die Leiste ist während des Laufs verborgen"
echo "ok: Aufnahme nach $verzug ms"
