#!/usr/bin/env bash
# tools/einrichten.sh BAU — installs the pelkon built in BAU for this user: the program as
# ~/.local/bin/pelkon, its menu entry and its autostart entry pointing there, and ~/.local/bin on the
# login shell's PATH where it is not yet. A running assistant is ended first, so the new one starts.
# tools/einrichten.sh --entfernen — ends the running assistant and removes all of that again.
set -euo pipefail
quelle="$(cd "$(dirname "$0")/.." && pwd)"
ort="$HOME/.local"
programm="$ort/bin/pelkon"
eintrag="${XDG_DATA_HOME:-$HOME/.local/share}/applications/pelkon.desktop"
autostart="${XDG_CONFIG_HOME:-$HOME/.config}/autostart/pelkon.desktop"
profil="$HOME/.profile"
marke="# ~/.local/bin on PATH (written by Pelkon's ./run)"

beende() {
  local p
  for p in "$programm" "$@"; do
    if [ -x "$p" ]; then "$p" --beenden >/dev/null 2>&1 || true; return; fi
  done
}

if [ "${1:-}" = "--entfernen" ]; then
  beende "$quelle/build/run/pelkon"
  rm -f "$programm" "$eintrag" "$autostart"
  # The entry by which KWin let this program type and click (KDE Plasma).
  for k in "$(dirname "$eintrag")"/pelkon-kwin-*.desktop; do
    [ -f "$k" ] && grep -qxF "Exec=$programm" "$k" && rm -f "$k"
  done
  if [ -f "$profil" ] && grep -qxF "$marke" "$profil"; then
    # The two lines written below, and nothing else of the file.
    sed -i "\\|^$marke\$|,+1d" "$profil"
    [ -s "$profil" ] || rm -f "$profil"
  fi
  echo "Pelkon ist beendet und entfernt."
  exit 0
fi

bau="${1:?Aufruf: tools/einrichten.sh BAU | --entfernen}"
beende "$bau/pelkon"
cmake --install "$bau" --prefix "$ort" --component programm --strip >/dev/null
# The entries name the program by its full path: the session's PATH may not have ~/.local/bin yet.
schreibe() {  # schreibe VORLAGE ZIEL
  mkdir -p "$(dirname "$2")"
  sed "s|@PELKON@|\"$programm\"|g" "$quelle/data/$1" >"$2"
}
schreibe pelkon.desktop.in "$eintrag"
schreibe pelkon-autostart.desktop.in "$autostart"
# Debian's own ~/.profile puts ~/.local/bin on PATH; a home without it gets the same two lines.
if ! env -i HOME="$HOME" PATH=/usr/bin:/bin bash -lc 'command -v pelkon' 2>/dev/null | grep -qxF "$programm"; then
  printf '%s\nif [ -d "$HOME/.local/bin" ]; then PATH="$HOME/.local/bin:$PATH"; fi\n' "$marke" >>"$profil"
fi
case ":$PATH:" in
*":$ort/bin:"*) ;;
*) echo "Pelkon liegt in $ort/bin; nach der nächsten Anmeldung findet die Shell „pelkon“ dort." ;;
esac
# On GNOME (Wayland) its shell extension, allowed for the program installed here; on KDE Plasma the entry
# that lets KWin take its keys and clicks. It says what comes next.
"$programm" --einrichten || true
