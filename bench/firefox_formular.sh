#!/usr/bin/env bash
# firefox_formular.sh: the loopback form page in Firefox with a fresh profile on the virtual desktop;
# the server runs beside it, the browser takes this process's place.
set -euo pipefail
hier="$(cd "$(dirname "$0")" && pwd)"
ausgabe="$PELKON_SCHREIBTISCH/formularseite.txt"
"$hier/../tools/fixtures/formularseite.py" > "$ausgabe" &
until [ -s "$ausgabe" ]; do sleep 0.1; done
port="$(head -n 1 "$ausgabe")"
profil="$PELKON_SCHREIBTISCH/profil"
mkdir -p "$profil"
cat > "$profil/user.js" <<'ENDE'
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
ENDE
exec firefox-esr --no-remote --profile "$profil" "http://127.0.0.1:$port/"
