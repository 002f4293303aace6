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
"$pelkon" </dev/null >"$arbeit/erster.aus" 2>"$arbeit/erster.err" &
erster=$!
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
*)
  fehler "unbekannter Fall"
  ;;
esac
echo "ok ($fall)"
