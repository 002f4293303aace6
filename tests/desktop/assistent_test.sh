#!/usr/bin/env bash
# assistent_test.sh PELKON FALL — the resident assistant on a private desktop (run by schreibtisch.sh):
# a second start reaches the running one over the session bus, the key combination toggles the bar.
set -uo pipefail
pelkon="$1"
fall="$2"
arbeit="$PELKON_SCHREIBTISCH"
export QT_QPA_PLATFORM=xcb

fehler() { echo "FEHLER ($fall): $*" >&2; exit 1; }
# sichtbar: number of shown windows titled Pelkon (the bar).
sichtbar() { xdotool search --onlyvisible --name '^Pelkon$' 2>/dev/null | wc -l; }
warte() {  # warte SEKUNDEN BEFEHL…
  local ende=$((SECONDS + $1)); shift
  until "$@"; do [ "$SECONDS" -lt "$ende" ] || return 1; sleep 0.1; done
}
laeuft() { gdbus introspect --session --dest de.kelvaron.Pelkon --object-path /de/kelvaron/Pelkon >/dev/null 2>&1; }
offen() { [ "$(sichtbar)" -ge 1 ]; }
zu() { [ "$(sichtbar)" -eq 0 ]; }

"$pelkon" </dev/null >"$arbeit/erster.aus" 2>"$arbeit/erster.err" &
erster=$!
trap 'kill $erster 2>/dev/null; wait $erster 2>/dev/null' EXIT
warte 20 laeuft || fehler "der Assistent meldet sich nicht auf dem Sitzungsbus: $(cat "$arbeit/erster.err")"
zu || fehler "die Leiste ist ohne --zeigen offen"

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
  # Tap opens, tap closes; the bar sits centred above the bottom edge.
  xdotool key alt+shift+space
  warte 5 offen || fehler "das Kürzel öffnet die Leiste nicht"
  geometrie="$(xwininfo -id "$(xdotool search --onlyvisible --name '^Pelkon$' | head -1)")"
  breite="$(sed -n 's/ *Width: //p' <<<"$geometrie")"
  [ "$breite" -eq 628 ] || fehler "Breite $breite"
  xdotool key alt+shift+space
  warte 5 zu || fehler "ein zweiter Druck schließt die Leiste nicht"
  ;;
belegt)
  # A second assistant on another session bus finds the combination taken and says so once.
  env -u DBUS_SESSION_BUS_ADDRESS dbus-run-session -- bash -c "timeout 4 '$pelkon' </dev/null 2>'$arbeit/zweiter.err'; true"
  [ "$(cat "$arbeit/zweiter.err")" = "Tastenkürzel belegt" ] || fehler "stderr: $(cat "$arbeit/zweiter.err")"
  ;;
*)
  fehler "unbekannter Fall"
  ;;
esac
echo "ok ($fall)"
