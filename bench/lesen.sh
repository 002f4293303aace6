#!/usr/bin/env bash
# lesen.sh BENCH_LESEN BENCH_PAUSE PELKON: snapshot cost on eight programs (GTK 3, a browser, GTK 4,
# Qt, a spreadsheet, a big table), each on a fresh virtual desktop, then the time between two model
# requests after a click on the widget factory.
set -euo pipefail
hier="$(cd "$(dirname "$0")" && pwd)"
bench="$1"
pause="$2"
pelkon="$3"
laeufe="${PELKON_LAEUFE:-9}"
tisch="$hier/../tests/desktop/schreibtisch.sh"
"$tisch" "$bench" --runs "$laeufe" --pelkon "$pelkon" --name gtk3-widget-factory -- gtk3-widget-factory
"$tisch" "$bench" --runs "$laeufe" --pelkon "$pelkon" --name Mousepad -- mousepad
"$tisch" "$bench" --runs "$laeufe" --pelkon "$pelkon" --name Galculator -- galculator
"$tisch" "$bench" --runs "$laeufe" --pelkon "$pelkon" --name "Firefox ESR" --warte "Feld „Name“" -- "$hier/firefox_formular.sh"
"$tisch" "$bench" --runs "$laeufe" --pelkon "$pelkon" --name Taschenrechner -- gnome-calculator
"$tisch" "$bench" --runs "$laeufe" --pelkon "$pelkon" --name KCalc -- kcalc
"$tisch" "$bench" --runs "$laeufe" --pelkon "$pelkon" --name "LibreOffice Calc" --vorne inventur -- "$hier/calc_inventur.sh"
"$tisch" "$bench" --runs "$laeufe" --pelkon "$pelkon" --name tabelle -- "$hier/../tools/fixtures/tabelle.py" 5000
"$tisch" "$pause" --runs "$laeufe" --name gtk3-widget-factory --element togglebutton -- gtk3-widget-factory
