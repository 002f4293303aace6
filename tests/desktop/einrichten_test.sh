#!/usr/bin/env bash
# einrichten_test.sh QUELLE BAU — ./run as a new user meets it (run by schreibtisch.sh, private HOME): from a
# clean copy of the sources (what git tracks, nothing built) with the build in BAU reused, ./run puts pelkon on
# the login shell's PATH, its entries point there and the assistant runs; ./run --entfernen ends it and takes
# all of it away again.
set -uo pipefail
quelle="$1"
bau="$2"
arbeit="$PELKON_SCHREIBTISCH"
export QT_QPA_PLATFORM=xcb
fehler() { echo "FEHLER: $*" >&2; exit 1; }
warte() {  # warte SEKUNDEN BEFEHL…
  local ende=$((SECONDS + $1)); shift
  until "$@"; do [ "$SECONDS" -lt "$ende" ] || return 1; sleep 0.1; done
}
laeuft() { gdbus introspect --session --dest de.kelvaron.Pelkon --object-path /de/kelvaron/Pelkon >/dev/null 2>&1; }
programm="$HOME/.local/bin/pelkon"

klon="$arbeit/klon"
mkdir -p "$klon"
(cd "$quelle" && git ls-files -z --cached --others --exclude-standard | xargs -0 -I{} sh -c '[ ! -e "$1" ] || cp -a --parents "$1" "$2"' _ {} "$klon") ||
  fehler "die Quellen lassen sich nicht kopieren"
[ ! -e "$klon/build" ] || fehler "die Kopie hat einen Bau"
find "$HOME" -type f | grep -q . && fehler "HOME ist nicht leer: $(find "$HOME" -type f)"

PELKON_BAU="$bau" "$klon/run" </dev/null >"$arbeit/run.aus" 2>&1 &
run=$!
trap 'kill $run 2>/dev/null; wait $run 2>/dev/null' EXIT
warte 20 laeuft || fehler "nach ./run läuft kein Assistent: $(cat "$arbeit/run.aus")"

# A new login shell finds the installed program.
gefunden="$(env -i HOME="$HOME" PATH=/usr/bin:/bin bash -lc 'command -v pelkon')"
[ "$gefunden" = "$programm" ] || fehler "pelkon im PATH: „$gefunden“"
"$programm" --version | grep -q "^pelkon " || fehler "das installierte Programm läuft nicht"
eintrag="$XDG_DATA_HOME/applications/pelkon.desktop"
autostart="$XDG_CONFIG_HOME/autostart/pelkon.desktop"
desktop-file-validate "$eintrag" "$autostart" || fehler "ungültige Einträge"
[ "$(grep -c "^Exec=\"$programm\" --zeigen\$" "$eintrag")" -eq 2 ] || fehler "Menüeintrag: $(cat "$eintrag")"
grep -qx "Exec=\"$programm\" --beenden" "$eintrag" || fehler "keine Aktion Beenden: $(cat "$eintrag")"
grep -qx "Name=Leiste öffnen" "$eintrag" && grep -qx "Name=Beenden" "$eintrag" || fehler "Aktionen: $(cat "$eintrag")"
grep -qx "Exec=\"$programm\"" "$autostart" || fehler "Autostart: $(cat "$autostart")"

# The menu entry's action ends the assistant that ./run started.
"$programm" --beenden >/dev/null || fehler "die Aktion Beenden"
warte 5 bash -c "! kill -0 $run 2>/dev/null" || fehler "der Assistent läuft nach --beenden noch"

# Removal ends a running assistant and leaves no file behind.
"$programm" </dev/null >/dev/null 2>&1 &
run=$!
warte 20 laeuft || fehler "der installierte Assistent startet nicht"
"$klon/run" --entfernen >"$arbeit/entfernen.aus" 2>&1 || fehler "./run --entfernen: $(cat "$arbeit/entfernen.aus")"
warte 5 bash -c "! kill -0 $run 2>/dev/null" || fehler "./run --entfernen beendet den Assistenten nicht"
! laeuft || fehler "der Name ist nach dem Entfernen nicht frei"
for f in "$programm" "$eintrag" "$autostart" "$HOME/.profile"; do
  [ ! -e "$f" ] || fehler "$f ist noch da"
done
echo "ok"
