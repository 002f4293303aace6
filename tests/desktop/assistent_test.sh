#!/usr/bin/env bash
# assistent_test.sh PELKON FALL — the resident assistant on a private desktop (run by schreibtisch.sh):
# a second start reaches the running one over the session bus, the key combination toggles the bar,
# `pelkon --beenden` and the tray's "Beenden" end it, what it must say at start comes as a notification.
set -uo pipefail
pelkon="$1"
fall="$2"
arbeit="$PELKON_SCHREIBTISCH"
dienste="$(dirname "$0")/sitzungsdienste.py"
export QT_QPA_PLATFORM=xcb

fehler() { echo "FEHLER ($fall): $*" >&2; exit 1; }
# sichtbar: number of shown windows titled Pelkon (the bar).
sichtbar() { xdotool search --onlyvisible --name '^Pelkon$' 2>/dev/null | wc -l; }
warte() {  # warte SEKUNDEN BEFEHL…
  local ende=$((SECONDS + $1)); shift
  until "$@"; do [ "$SECONDS" -lt "$ende" ] || return 1; sleep 0.1; done
}
weg() { ! [ -e "/proc/$1" ] || grep -q '^[^)]*) Z' "/proc/$1/stat" 2>/dev/null; }
# ohne_desktop PID: once claude has the goal and its daemon runs, the X server goes; PID ends with 1 within
# seconds, and neither claude nor its daemon lives on.
ohne_desktop() {
  warte 20 test -s "$HOME/claude_enkel" || fehler "claude bekam das Ziel nicht: $(cat "$arbeit"/*.aus "$arbeit"/*.err)"
  local claude enkel rc p
  claude=$(head -n 1 "$HOME/claude_pids")
  enkel=$(cat "$HOME/claude_enkel")
  kill "$(cat "$arbeit/xvfb.pid")"
  warte 10 bash -c "! kill -0 $1 2>/dev/null" || fehler "pelkon lebt ohne Desktop weiter"
  wait "$1"
  rc=$?
  [ "$rc" -eq 1 ] || fehler "Exit $rc statt 1"
  for p in "$claude" "$enkel"; do
    warte 3 weg "$p" || fehler "$p lebt nach dem Ende weiter"
  done
}
laeuft() { gdbus introspect --session --dest de.kelvaron.Pelkon --object-path /de/kelvaron/Pelkon >/dev/null 2>&1; }
offen() { [ "$(sichtbar)" -ge 1 ]; }
zu() { [ "$(sichtbar)" -eq 0 ]; }

helfer=()
trap 'kill $erster "${helfer[@]}" 2>/dev/null; wait $erster "${helfer[@]}" 2>/dev/null' EXIT
# A tray as desktops have one: the watcher is there before the assistant starts.
if [ "$fall" = status ]; then
  "$dienste" wache "$arbeit/items" & helfer+=($!)
  warte 10 gdbus introspect --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
    >/dev/null 2>&1 || fehler "die Wache startet nicht"
fi
if [ "$fall" = fremd ]; then
  # Another program holds the assistant's name on the session bus: the start says so and ends, it does not
  # sit there with the key combination dead.
  /usr/bin/python3 -c '
from gi.repository import Gio, GLib
schleife = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, "de.kelvaron.Pelkon", Gio.BusNameOwnerFlags.NONE, None,
                 lambda *a: print("belegt", flush=True), lambda *a: schleife.quit())
schleife.run()
' >"$arbeit/fremd.aus" 2>&1 & helfer+=($!)
  warte 10 grep -q belegt "$arbeit/fremd.aus" || fehler "der fremde Besitzer meldet sich nicht: $(cat "$arbeit/fremd.aus")"
  timeout 10 "$pelkon" </dev/null >"$arbeit/erster.aus" 2>"$arbeit/erster.err"
  rc=$?
  [ "$rc" -eq 1 ] || fehler "Exit $rc statt 1"
  grep -q "Ein anderes Programm belegt den Namen de.kelvaron.Pelkon" "$arbeit/erster.err" ||
    fehler "stderr: $(cat "$arbeit/erster.err")"
  echo "ok ($fall)"
  exit 0
fi
# Claude in flight, with a daemon of its own handed to the assistant, when the X server goes.
if [ "$fall" = desktopweg ] || [ "$fall" = zielweg ]; then
  mkdir -p "$HOME/.local/share/kelvaron" "$HOME/.local/bin"
  echo '{"modell": "claude"}' > "$HOME/.local/share/kelvaron/pelkon.json"
  ln -s "$(dirname "$0")/../../tools/claude_stellvertreter.py" "$HOME/.local/bin/claude"
  printf '%s' '[["daemon", "haengen"]]' > "$HOME/claude_szenario.json"
  zenity --entry --title=Notiz --text=Notiz >/dev/null 2>&1 & helfer+=($!)
  warte 15 xdotool search --name '^Notiz$' >/dev/null || fehler "zenity erscheint nicht"
fi
# The same for one goal of the command line: its last line says so, and nothing it started lives on.
if [ "$fall" = zielweg ]; then
  "$pelkon" --ziel "was steht hier" </dev/null >"$arbeit/ziel.aus" 2>"$arbeit/ziel.err" &
  ziel=$!
  ohne_desktop "$ziel"
  [ "$(tail -n 1 "$arbeit/ziel.aus")" = "Die Verbindung zum Desktop ist abgebrochen. Pelkon endet." ] ||
    fehler "Ausgabe: $(cat "$arbeit/ziel.aus")"
  [ "$(grep -c "Desktop ist abgebrochen" "$arbeit/ziel.aus")" -eq 1 ] || fehler "Ausgabe: $(cat "$arbeit/ziel.aus")"
  ! grep -qi "connection\|unbekannt" "$arbeit/ziel.aus" "$arbeit/ziel.err" || fehler "Ausgabe: $(cat "$arbeit/ziel.aus" "$arbeit/ziel.err")"
  echo "ok ($fall)"
  exit 0
fi
"$pelkon" </dev/null >"$arbeit/erster.aus" 2>"$arbeit/erster.err" &
erster=$!
warte 20 laeuft || fehler "der Assistent meldet sich nicht auf dem Sitzungsbus: $(cat "$arbeit/erster.err")"
zu || fehler "die Leiste ist ohne --zeigen offen"
# The combination is grabbed once the bar exists, a moment after the bus name.
warte 10 bash -c "xdotool search --name '^Pelkon\$' >/dev/null" || fehler "keine Leiste"
sleep 1

case "$fall" in
wieder)
  # A second start opens the running one's bar and ends at once, with or without --zeigen.
  for argumente in "--zeigen" ""; do
    timeout 10 "$pelkon" $argumente </dev/null >"$arbeit/zweiter.aus" 2>&1
    rc=$?
    [ "$rc" -eq 0 ] || fehler "zweiter Start endet mit $rc: $(cat "$arbeit/zweiter.aus")"
    warte 5 offen || fehler "die Leiste geht nicht auf ($argumente)"
    xdotool key Escape
    warte 5 zu || fehler "Esc in der Leiste schließt sie nicht"
  done
  kill -0 "$erster" || fehler "der erste Start läuft nicht mehr"
  [ ! -s "$arbeit/erster.err" ] || grep -qv "Tastenkürzel belegt" "$arbeit/erster.err" || fehler "belegt gemeldet"
  ;;
kuerzel)
  # Tap opens, tap closes.
  xdotool key alt+shift+space
  warte 5 offen || fehler "das Kürzel öffnet die Leiste nicht"
  geometrie="$(xwininfo -id "$(xdotool search --onlyvisible --name '^Pelkon$' | head -1)")"
  breite="$(sed -n 's/ *Width: //p' <<<"$geometrie")"
  # This desktop has no compositor: the bar comes without its transparent margin.
  [ "$breite" -eq 580 ] || fehler "Breite $breite"
  xdotool key alt+shift+space
  warte 5 zu || fehler "ein zweiter Druck schließt die Leiste nicht"
  ;;
belegt)
  # A second assistant on another session bus finds the combination taken and says so once, on standard
  # error and to the notification server of its session.
  env -u DBUS_SESSION_BUS_ADDRESS dbus-run-session -- bash -c "
    '$dienste' mitteilungen '$arbeit/mitteilungen' & dienst=\$!
    for i in \$(seq 50); do
      gdbus introspect --session --dest org.freedesktop.Notifications --object-path /org/freedesktop/Notifications \
        >/dev/null 2>&1 && break; sleep 0.1
    done
    timeout 4 '$pelkon' </dev/null 2>'$arbeit/zweiter.err'; kill \$dienst; true"
  [ "$(cat "$arbeit/zweiter.err")" = "Tastenkürzel belegt" ] || fehler "stderr: $(cat "$arbeit/zweiter.err")"
  grep -q "^Pelkon	Tastenkürzel belegt\. .*„pelkon --zeigen“" "$arbeit/mitteilungen" 2>/dev/null ||
    fehler "keine Mitteilung: $(cat "$arbeit/mitteilungen" 2>&1)"
  ;;
beenden)
  # pelkon --beenden ends it: the process is gone, the name released, the combination free for the next
  # start, which in turn ends through the bus's own method.
  timeout 10 "$pelkon" --beenden >"$arbeit/beenden.aus" 2>&1 || fehler "--beenden: $(cat "$arbeit/beenden.aus")"
  warte 5 bash -c "! kill -0 $erster 2>/dev/null" || fehler "der Assistent läuft noch"
  wait $erster; rc=$?
  [ "$rc" -eq 0 ] || fehler "der Assistent endet mit $rc: $(cat "$arbeit/erster.err")"
  ! laeuft || fehler "der Name ist nicht frei"
  timeout 10 "$pelkon" --beenden >/dev/null 2>&1 && fehler "--beenden ohne Assistent meldet Erfolg"
  "$pelkon" </dev/null >/dev/null 2>"$arbeit/neu.err" &
  erster=$!
  warte 20 laeuft || fehler "ein neuer Start meldet sich nicht: $(cat "$arbeit/neu.err")"
  sleep 1
  ! grep -q "Tastenkürzel belegt" "$arbeit/neu.err" || fehler "das Kürzel ist nach dem Ende nicht frei"
  xdotool key alt+shift+space
  warte 5 offen || fehler "das Kürzel öffnet die Leiste des neuen Starts nicht"
  gdbus call --session --dest de.kelvaron.Pelkon --object-path /de/kelvaron/Pelkon \
    --method de.kelvaron.Pelkon.Beenden >/dev/null || fehler "Beenden über den Bus"
  warte 5 bash -c "! kill -0 $erster 2>/dev/null" || fehler "Beenden über den Bus beendet nicht"
  ;;
status)
  # The status item registers with the tray, and its menu's "Beenden" ends the assistant.
  warte 10 test -s "$arbeit/items" || fehler "kein Eintrag bei der Wache"
  item="$(head -1 "$arbeit/items")"
  "$dienste" klicke "$item" "Leiste öffnen" || fehler "kein „Leiste öffnen“"
  warte 5 offen || fehler "„Leiste öffnen“ öffnet die Leiste nicht"
  "$dienste" klicke "$item" "Beenden" || fehler "kein „Beenden“"
  warte 5 bash -c "! kill -0 $erster 2>/dev/null" || fehler "„Beenden“ beendet nicht"
  ! laeuft || fehler "der Name ist nicht frei"
  ;;
desktopweg)
  xdotool key alt+shift+space
  warte 5 offen || fehler "das Kürzel öffnet die Leiste nicht"
  xdotool type --delay 20 "was steht hier"
  xdotool key Return
  ohne_desktop "$erster"
  # One German text, once, and not the toolkit's English one.
  [ "$(grep -cx "pelkon: Die Verbindung zum Desktop ist abgebrochen. Pelkon endet." "$arbeit/erster.err")" -eq 1 ] ||
    fehler "stderr: $(cat "$arbeit/erster.err")"
  ! grep -qi "connection" "$arbeit/erster.err" || fehler "stderr: $(cat "$arbeit/erster.err")"
  ;;
*)
  fehler "unbekannter Fall"
  ;;
esac
echo "ok ($fall)"
