#!/usr/bin/env bash
# lesen.sh BENCH_LESEN PELKON: snapshot cost of the widget factory's first page and of a big table,
# each on a fresh virtual desktop.
set -euo pipefail
hier="$(cd "$(dirname "$0")" && pwd)"
bench="$1"
pelkon="$2"
"$hier/../tests/desktop/schreibtisch.sh" "$bench" --pelkon "$pelkon" --name gtk3-widget-factory -- gtk3-widget-factory
"$hier/../tests/desktop/schreibtisch.sh" "$bench" --pelkon "$pelkon" --name tabelle -- "$hier/../tools/fixtures/tabelle.py" 5000
