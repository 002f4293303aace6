#!/usr/bin/env bash
# leiste.sh BENCH_LEISTE PELKON: the bar's numbers on a fresh virtual desktop with a compositor.
set -euo pipefail
hier="$(cd "$(dirname "$0")" && pwd)"
"$hier/../tests/desktop/schreibtisch.sh" sh -c 'picom --backend xrender >/dev/null 2>&1 & sleep 0.5; exec "$0" "$@"' \
  "$1" "$2" "${3:-20}"
