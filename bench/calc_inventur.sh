#!/usr/bin/env bash
# calc_inventur.sh: LibreOffice Calc with a sheet of 200 rows on the virtual desktop.
set -euo pipefail
hier="$(cd "$(dirname "$0")" && pwd)"
"$hier/../tools/fixtures/dokumente.py" "$PELKON_SCHREIBTISCH"
exec localc --norestore --nologo "$PELKON_SCHREIBTISCH/inventur.fods"
