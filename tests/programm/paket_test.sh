#!/usr/bin/env bash
# paket_test.sh BAU — the Debian package CPack builds from BAU installs the program for everyone, with its
# menu entry (and its two actions) and its autostart entry pointing at it.
set -euo pipefail
bau="$1"
arbeit="$(mktemp -d)"
trap 'rm -rf "$arbeit"' EXIT
fehler() { echo "FEHLER: $*" >&2; exit 1; }
(cd "$arbeit" && cpack --config "$bau/CPackConfig.cmake" -B "$arbeit/paket" >/dev/null) || fehler "cpack"
paket="$(ls "$arbeit"/paket/pelkon_*.deb)"
dpkg-deb -x "$paket" "$arbeit/wurzel"
dpkg-deb -f "$paket" Depends | grep -q "qml6-module-qtquick" || fehler "Abhängigkeiten: $(dpkg-deb -f "$paket" Depends)"
[ -x "$arbeit/wurzel/usr/bin/pelkon" ] || fehler "kein /usr/bin/pelkon: $(dpkg-deb -c "$paket")"
"$arbeit/wurzel/usr/bin/pelkon" --version | grep -q "^pelkon " || fehler "das Programm läuft nicht"
eintrag="$arbeit/wurzel/usr/share/applications/pelkon.desktop"
autostart="$arbeit/wurzel/etc/xdg/autostart/pelkon.desktop"
desktop-file-validate "$eintrag" "$autostart" || fehler "ungültige Einträge"
grep -qx "Exec=pelkon --zeigen" "$eintrag" && grep -qx "Exec=pelkon --beenden" "$eintrag" || fehler "$(cat "$eintrag")"
grep -qx "Exec=pelkon" "$autostart" || fehler "$(cat "$autostart")"
echo ok
