#!/bin/bash
# pelkon --ziel against the scripted model server on 127.0.0.1:11434 and the stand-in claude.
# Aufruf: ziel_test.sh FALL PELKON QUELLE
set -u
fall=$1 pelkon=$2 quelle=$3

arbeit=$(mktemp -d)
server=
aufraeumen() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$arbeit"
}
trap aufraeumen EXIT

fehler() { echo "FEHLER: $*" >&2; exit 1; }

export HOME=$arbeit/heim XDG_CONFIG_HOME=$arbeit/heim/.config XDG_DATA_HOME=$arbeit/heim/.local/share
export XDG_CACHE_HOME=$arbeit/heim/.cache XDG_DATA_DIRS=$arbeit/leer TMPDIR=$arbeit/tmp
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$TMPDIR"

starte_server() {  # SZENARIO-JSON
  printf '%s' "$1" > "$arbeit/szenario.json"
  python3 "$quelle/tools/ollama_skript.py" --port 11434 --szenario "$arbeit/szenario.json" \
    --protokoll "$arbeit/protokoll.jsonl" > "$arbeit/port" 2> "$arbeit/server.err" &
  server=$!
  for _ in $(seq 100); do
    [ -s "$arbeit/port" ] && return 0
    kill -0 "$server" 2>/dev/null || fehler "127.0.0.1:11434 ist belegt: $(cat "$arbeit/server.err")"
    sleep 0.05
  done
  fehler "der Skript-Server meldet sich nicht"
}

mit_claude() {  # SZENARIO-JSON
  mkdir -p "$HOME/.local/share/kelvaron" "$HOME/.local/bin"
  echo '{"modell": "claude"}' > "$HOME/.local/share/kelvaron/pelkon.json"
  ln -s "$quelle/tools/claude_stellvertreter.py" "$HOME/.local/bin/claude"
  printf '%s' "$1" > "$HOME/claude_szenario.json"
}

letzte_zeile() { tail -n 1 "$arbeit/aus"; }

# Whether PID is gone or a zombie within three seconds.
binnen_weg() {  # PID
  for _ in $(seq 60); do
    [ -e "/proc/$1" ] && ! grep -q '^[^)]*) Z' "/proc/$1/stat" 2>/dev/null || return 0
    sleep 0.05
  done
  return 1
}

# Runs pelkon with ARGUMENTE after the goal, sends it SIGNAL once WARTE_AUF exists; checks "Gestoppt." came within
# a second.
unterbreche() {  # WARTE_AUF [SIGNAL [ARGUMENTE…]]
  local warte=$1 signal=${2:-INT}
  shift $(($# < 2 ? $# : 2))
  "$pelkon" --ziel "was steht hier?" "$@" > "$arbeit/aus" 2>&1 &
  local p=$!
  for _ in $(seq 200); do [ -s "$warte" ] && break; sleep 0.05; done
  [ -s "$warte" ] || fehler "die Anfrage kam nicht an"
  sleep 0.3
  local vorher=$(date +%s%N)
  kill -"$signal" "$p"
  wait "$p"
  local rc=$? dauer=$((($(date +%s%N) - vorher) / 1000000))
  [ "$rc" -eq 1 ] || fehler "Exit $rc statt 1"
  [ "$(letzte_zeile)" = "Gestoppt." ] || fehler "Ausgabe: $(cat "$arbeit/aus")"
  [ "$dauer" -lt 1000 ] || fehler "erst nach $dauer ms beendet"
}

case $fall in
antwort)
  starte_server '[{"aktionen":[{"typ":"fertig","text":"Hier steht „nichts“."}]}]'
  "$pelkon" --ziel "was steht hier?" > "$arbeit/aus" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fehler "Exit $rc: $(cat "$arbeit/aus")"
  [ "$(letzte_zeile)" = "Hier steht „nichts“." ] || fehler "Ausgabe: $(cat "$arbeit/aus")"
  grep -q '"Kein Programm aktiv.' "$arbeit/protokoll.jsonl" || grep -q 'Kein Programm aktiv.' "$arbeit/protokoll.jsonl" ||
    fehler "die Anfrage trägt keine leere Liste"
  ;;
kaputtes-utf8)
  # A goal typed in a terminal of another encoding: its stray bytes become U+FFFD and the run goes ahead.
  starte_server '[{"aktionen":[{"typ":"fertig","text":"Gelesen."}]}]'
  "$pelkon" --ziel $'was steht hier\xff?' > "$arbeit/aus" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fehler "Exit $rc: $(cat "$arbeit/aus")"
  [ "$(letzte_zeile)" = "Gelesen." ] || fehler "Ausgabe: $(cat "$arbeit/aus")"
  grep -qF $'ZIEL DES NUTZERS: was steht hier\xef\xbf\xbd?' "$arbeit/protokoll.jsonl" || fehler "das Ziel kam nicht ersetzt an"
  ;;
steuerzeichen)
  # A model's final text and progress must not steer the terminal: escape sequences, OSC and NUL are replaced;
  # what an OSC encloses stays in sight.
  starte_server '[{"aktionen":[{"typ":"fertig","text":"Fertig\u001b[2J\u001b]0;Titel\u0007 und\u0000 \u009b31m weg\r"}]}]'
  "$pelkon" --ziel "was steht hier?" > "$arbeit/aus" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fehler "Exit $rc: $(cat "$arbeit/aus")"
  [ "$(letzte_zeile)" = "Fertig��0;Titel� und� � weg�" ] || fehler "Ausgabe: $(od -c "$arbeit/aus" | head -20)"
  ! LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$arbeit/aus" || fehler "Steuerzeichen in der Ausgabe"
  [ "$(tr -d -c '\000' < "$arbeit/aus" | wc -c)" -eq 0 ] || fehler "NUL in der Ausgabe"
  ;;
leeres-ziel)
  # A goal of blanks and line breaks starts no run: a usage error, and the model hears nothing.
  starte_server '[]'
  "$pelkon" --ziel $' \n\t ' > "$arbeit/aus" 2>&1
  rc=$?
  [ "$rc" -eq 2 ] || fehler "Exit $rc: $(cat "$arbeit/aus")"
  [ "$(head -n 1 "$arbeit/aus")" = "pelkon: Das Ziel ist leer." ] || fehler "Ausgabe: $(cat "$arbeit/aus")"
  [ ! -s "$arbeit/protokoll.jsonl" ] || fehler "das Modell wurde gefragt"
  ;;
oeffnen-mit-zeilenumbruch)
  # A goal pasted with its line break still only asks to open a program: no model request.
  mkdir -p "$XDG_DATA_HOME/applications"
  printf '[Desktop Entry]\nType=Application\nName=Notizen\nExec=true\n' > "$XDG_DATA_HOME/applications/notizen.desktop"
  starte_server '[{"aktionen":[{"typ":"fertig","text":"gefragt"}]}]'
  "$pelkon" --ziel $'öffne notizen\n' > "$arbeit/aus" 2>&1
  [ "$(letzte_zeile)" != "gefragt" ] || fehler "das Modell wurde gefragt"
  ! grep -q messages "$arbeit/protokoll.jsonl" 2>/dev/null || fehler "das Modell wurde gefragt"
  grep -q '^Öffnet Notizen$' "$arbeit/aus" || fehler "Ausgabe: $(cat "$arbeit/aus")"
  ;;
ohne-server)
  "$pelkon" --ziel "was steht hier?" > "$arbeit/aus" 2>&1
  rc=$?
  [ "$rc" -eq 1 ] || fehler "Exit $rc"
  [ "$(letzte_zeile)" = "Die lokale KI läuft nicht. Öffne Ollama und versuch es noch mal." ] ||
    fehler "Ausgabe: $(cat "$arbeit/aus")"
  ;;
claude)
  mit_claude '[[{"aktionen":[{"typ":"frage","text":"Welches Programm meinst du?"}]}]]'
  "$pelkon" --ziel "was steht hier?" > "$arbeit/aus" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fehler "Exit $rc: $(cat "$arbeit/aus") $(cat "$HOME/claude_fehler.txt" 2>/dev/null)"
  [ "$(letzte_zeile)" = "Welches Programm meinst du?" ] || fehler "Ausgabe: $(cat "$arbeit/aus")"
  pid=$(head -n 1 "$HOME/claude_pids")
  [ ! -e "/proc/$pid" ] || fehler "claude $pid lebt nach dem Ende weiter"
  ;;
stopp-claude)
  mit_claude '[["enkel", "stur"]]'
  unterbreche "$HOME/claude_eingaben.jsonl"
  pid=$(head -n 1 "$HOME/claude_pids")
  [ ! -e "/proc/$pid" ] || fehler "claude $pid lebt nach dem Ende weiter"
  enkel=$(cat "$HOME/claude_enkel")
  if [ -e "/proc/$enkel" ] && ! grep -q '^[^)]*) Z' "/proc/$enkel/stat"; then fehler "was claude startete, lebt weiter"; fi
  ;;
stopp-claude-daemon)
  # A daemon that claude forked twice into a session of its own was handed to Pelkon: it ends with the run.
  mit_claude '[["daemon", "stur"]]'
  unterbreche "$HOME/claude_enkel"
  binnen_weg "$(head -n 1 "$HOME/claude_pids")" || fehler "claude lebt nach dem Ende weiter"
  binnen_weg "$(cat "$HOME/claude_enkel")" || fehler "der Daemon, den claude startete, lebt weiter"
  ;;
beenden-claude)
  # Ctrl-\\ ends the program as Ctrl-C does, and nothing claude started lives on.
  mit_claude '[["daemon", "stur"]]'
  unterbreche "$HOME/claude_enkel" QUIT
  binnen_weg "$(head -n 1 "$HOME/claude_pids")" || fehler "claude lebt nach dem Ende weiter"
  binnen_weg "$(cat "$HOME/claude_enkel")" || fehler "der Daemon, den claude startete, lebt weiter"
  ;;
stopp-lokal)
  starte_server '[{"warte": 30, "text": "zu spät"}]'
  unterbreche "$arbeit/protokoll.jsonl"
  ;;
auflegen-claude)
  # A closed terminal ends the run like Ctrl-C: nothing it started may live on.
  mit_claude '[["enkel", "stur"]]'
  unterbreche "$HOME/claude_eingaben.jsonl" HUP
  pid=$(head -n 1 "$HOME/claude_pids")
  binnen_weg "$pid" || fehler "claude $pid lebt nach dem Ende weiter"
  binnen_weg "$(cat "$HOME/claude_enkel")" || fehler "was claude startete, lebt weiter"
  ;;
stopp-beim-start)
  # A session bus that takes the connection and never answers: looking for the program hangs before any run.
  python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(8)
offen = []
while True:
    offen.append(s.accept()[0])
    open(sys.argv[2], "w").write("verbunden\n")
' "$arbeit/bus" "$arbeit/verbunden" &
  server=$!
  for _ in $(seq 100); do [ -S "$arbeit/bus" ] && break; sleep 0.05; done
  DBUS_SESSION_BUS_ADDRESS=unix:path=$arbeit/bus unterbreche "$arbeit/verbunden" INT --programm Mousepad
  ;;
*)
  fehler "unbekannter Fall $fall"
  ;;
esac
echo "ok: $fall"
