#!/usr/bin/env bash
# vorschau_beispiele.sh PELKON [ZIEL.md] — writes what the model sees of everyday programs to ZIEL.md
# (default docs/vorschau.md): `pelkon --vorschau` on each program, its step message shortened.
# Runs each program on a virtual desktop of its own (tests/desktop/schreibtisch.sh).
set -euo pipefail
quelle="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" = "--ein" ]; then
  # --ein PELKON NAME PROGRAMM WARTEN VORBEREITUNG BEFEHL…: one program on this desktop.
  shift; pelkon="$1" name="$2" programm="$3" warten="$4" vorbereitung="$5"; shift 5
  cd "$PELKON_SCHREIBTISCH"
  printf 'Das ist ein Haus. Das Haus ist rot.\n' > haus.txt
  mkdir -p Ordner && for i in 1 2 3; do echo "$i" > "Ordner/datei$i.txt"; done
  "$quelle/tools/fixtures/dokumente.py" .
  mkdir -p profil && printf '%s\n' 'user_pref("browser.shell.checkDefaultBrowser", false);' \
    'user_pref("browser.aboutwelcome.enabled", false);' 'user_pref("datareporting.policy.dataSubmissionEnabled", false);' \
    > profil/user.js
  # @SEITE@ in the command stands for the delivery form of the loopback form page.
  "$quelle/tools/fixtures/formularseite.py" > seite.txt &
  until [ -s seite.txt ]; do sleep 0.1; done
  befehl=()
  for a in "$@"; do befehl+=("${a//@SEITE@/http://127.0.0.1:$(head -n1 seite.txt)/lieferung}"); done
  "${befehl[@]}" >/dev/null 2>&1 &
  sleep "$warten"
  [ -n "$vorbereitung" ] && { eval "$vorbereitung"; sleep 1.5; }
  "$pelkon" --vorschau --programm "$programm" 2>/dev/null | /usr/bin/env python3 -c '
import json, re, sys
ort, name = sys.argv[1], sys.argv[2]
text = json.load(sys.stdin)[1]["content"].replace(ort, "~")
text = re.sub(r"127\.0\.0\.1:[0-9]+", "127.0.0.1:8000", text)
zeilen = [z for z in text.split("\n") if not z.startswith(("PROGRAMME AUF", "DATUM:"))]
# Long listings are cut: the first 40 elements and 12 menu commands show the shape; the closing
# lines (history, goal, question) are the same everywhere.
aus, elemente, befehle, imMenue = [], 0, 0, False
for z in zeilen:
    if z.startswith("BISHER ERLEDIGT"): break
    if z.startswith("MENÜBEFEHLE:"): imMenue = True
    elif imMenue and z:
        befehle += 1
        if befehle == 13: aus.append("…")
        if befehle > 12: continue
    if z[:1].isdigit():
        elemente += 1
        if elemente == 41: aus.append("…")
        if elemente > 40: continue
    aus.append(z)
print("## " + name + "\n\n```\n" + "\n".join(aus).strip() + "\n```\n")
' "$PELKON_SCHREIBTISCH" "$name"
  exit 0
fi

pelkon="$(cd "$(dirname -- "$1")" && pwd)/$(basename -- "$1")"
ziel="${2:-$quelle/docs/vorschau.md}"


ein() { "$quelle/tests/desktop/schreibtisch.sh" "$quelle/tools/vorschau_beispiele.sh" --ein "$pelkon" "$@" 2>/dev/null | grep -v "^SpiRegistry" || true; }
{
  echo "# What the model sees"
  echo
  echo "The step message of \`pelkon --vorschau\` on everyday programs of a German Debian 12 desktop,"
  echo "without the program list, the date and the closing lines (history, goal, question); listings"
  echo "longer than 40 elements or 12 menu commands are cut (…). Written by \`tools/vorschau_beispiele.sh\`."
  echo
  ein "gedit: Suchen und Ersetzen" gedit 4 "xdotool key ctrl+h" gedit haus.txt
  ein "gnome-text-editor: Suche" Texteditor 4 "xdotool key ctrl+f; sleep 0.5; xdotool type Haus" gnome-text-editor --standalone haus.txt
  ein "gnome-clocks" Uhren 5 "" gnome-clocks
  ein "KCalc" KCalc 5 "xdotool type 7*6=" kcalc
  ein "evince: eine Rechnung" Dokumentenbetrachter 5 "" evince rechnung.pdf
  ein "Thunar, Listenansicht" Thunar-Dateiverwaltung 5 "xdotool key ctrl+2" thunar Ordner
  ein "LibreOffice Writer: ein Dokument" "LibreOffice Writer" 25 "xdotool key Escape" lowriter --norestore --nologo haus.txt
  ein "Dolphin, Symbolansicht" Dolphin 6 "" dolphin Ordner
  ein "Claws Mail: eine neue Nachricht" "Claws Mail" 8 "" sh -c "$quelle/tools/fixtures/claws_konto.sh && exec claws-mail --compose mailto:"
  ein "LibreOffice Calc: eine Einkaufsliste" "LibreOffice Calc" 25 "xdotool key Escape" localc --norestore --nologo einkauf.fods
  ein "Firefox ESR: ein Formular" "Firefox ESR" 12 "" firefox-esr --no-remote --profile profil @SEITE@
  ein "Chromium: dasselbe Formular" Chromium 8 "" chromium --no-sandbox --no-first-run --force-renderer-accessibility --user-data-dir=./chromium @SEITE@
} > "$ziel"
