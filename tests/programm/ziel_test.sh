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

# Runs pelkon, stops it with SIGINT once WARTE_AUF exists; checks "Gestoppt." came within a second.
unterbreche() {  # WARTE_AUF
  "$pelkon" --ziel "was steht hier?" > "$arbeit/aus" 2>&1 &
  local p=$!
  for _ in $(seq 200); do [ -s "$1" ] && break; sleep 0.05; done
  [ -s "$1" ] || fehler "die Anfrage kam nicht an"
  sleep 0.3
  local vorher=$(date +%s%N)
  kill -INT "$p"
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
stopp-lokal)
  starte_server '[{"warte": 30, "text": "zu spät"}]'
  unterbreche "$arbeit/protokoll.jsonl"
  ;;
*)
  fehler "unbekannter Fall $fall"
  ;;
esac
echo "ok: $fall"
