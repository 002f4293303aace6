#!/usr/bin/env bash
# schreibtisch.sh COMMAND [ARG…] — runs COMMAND on a private virtual desktop and tears it down.
#
# The desktop: Xvfb on a free display, a session bus, the accessibility bus published on the
# root window, accessibility switched on, openbox, German locale, a private HOME and XDG
# directories. Everything started here ends with the script, on success and on failure: the
# desktop lives in its own PID namespace where the kernel allows one, and otherwise every process
# carrying this desktop's marker in its environment is killed at the end.
#
# Where the kernel allows it, the desktop also gets its own mount and network namespace: a private
# /tmp/.X11-unix and private abstract sockets and loopback, so any number of desktops (and their
# servers on fixed loopback ports) run side by side without taking each other's display. Where it
# does not (or with PELKON_OHNE_NAMENSRAUM=1), desktops run one at a time.
#
# COMMAND sees DISPLAY, DBUS_SESSION_BUS_ADDRESS, AT_SPI_BUS_ADDRESS and PELKON_SCHREIBTISCH
# (the private directory, with the X server's process id in xvfb.pid; removed at the end). The exit status
# is COMMAND's.
set -euo pipefail

selbst="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

melde() { echo "schreibtisch: $*" >&2; }

# warte_bis SEKUNDEN BEFEHL…: polls BEFEHL until it succeeds; fails when the time is up.
warte_bis() {
  local ende=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$ende" ] || return 1
    sleep 0.05
  done
}

case "${1:-}" in
--sitzung)
  # Inside the session bus: accessibility bus, window manager, then the command.
  shift
  adresse="$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress)"
  adresse="${adresse#\(\'}"; adresse="${adresse%\',\)}"
  [ -n "$adresse" ] || { melde "kein Accessibility-Bus"; exit 97; }
  # Qt programs register reliably only when the address is published on the root window.
  xprop -root -format AT_SPI_BUS 8s -set AT_SPI_BUS "$adresse"
  export AT_SPI_BUS_ADDRESS="$adresse"
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null
  openbox --sm-disable >"$PELKON_SCHREIBTISCH/openbox.log" 2>&1 &
  wm=$!
  if ! warte_bis 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'; then
    melde "openbox startet nicht"; cat "$PELKON_SCHREIBTISCH/openbox.log" >&2; exit 97
  fi
  rc=0
  "$@" || rc=$?
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
  exit "$rc"
  ;;
--innen)
  shift
  ;;
*)
  # A private PID namespace: when its first process ends, the kernel ends all the others.
  if [ -z "${PELKON_OHNE_NAMENSRAUM:-}" ] \
    && unshare --pid --fork --mount-proc --mount --net true 2>/dev/null; then
    export PELKON_EIGENE_ANZEIGE=1
    exec unshare --pid --fork --kill-child --mount-proc --mount --net -- "$selbst" --innen "$@"
  fi
  # Without sockets and loopback of its own, a desktop shares the displays and the fixed model port
  # with everything else on the machine: one such desktop at a time, holding the port's lock as well.
  sperren=(flock /tmp/pelkon-schreibtisch.lock flock /tmp/pelkon-ollama-11434.lock)
  if [ -z "${PELKON_OHNE_NAMENSRAUM:-}" ] && unshare --pid --fork --mount-proc true 2>/dev/null; then
    export PELKON_NUR_PID_RAUM=1
    exec "${sperren[@]}" unshare --pid --fork --kill-child --mount-proc -- "$selbst" --innen "$@"
  fi
  exec "${sperren[@]}" "$selbst" --innen "$@"
  ;;
esac

[ $# -gt 0 ] || { echo "Aufruf: schreibtisch.sh BEFEHL [ARGUMENT…]" >&2; exit 2; }

ort="$(mktemp -d "${TMPDIR:-/tmp}/pelkon-schreibtisch.XXXXXX")"
export PELKON_SCHREIBTISCH="$ort"
xvfb=""

aufraeumen() {
  local rc=$?
  trap - EXIT INT TERM
  set +e
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  # Whatever still carries this desktop's marker (programs the command left, bus services).
  local p uebrig=()
  for p in /proc/[0-9]*; do
    p="${p#/proc/}"
    [ "$p" = $$ ] && continue
    if grep -qzxF "PELKON_SCHREIBTISCH=$ort" "/proc/$p/environ" 2>/dev/null; then
      kill -KILL "$p" 2>/dev/null && uebrig+=("$p")
    fi
  done
  # SIGKILL lands asynchronously: wait until they are gone (or only zombies), so none outlive us.
  local ende=$((SECONDS + 3))
  for p in "${uebrig[@]}"; do
    while [ -e "/proc/$p" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$p/stat" 2>/dev/null \
      && [ "$SECONDS" -lt "$ende" ]; do
      sleep 0.02
    done
  done
  [ -n "$xvfb" ] && wait "$xvfb" 2>/dev/null
  rm -rf "$ort"
  exit "$rc"
}
trap aufraeumen EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mkdir -p "$ort/home" "$ort/laufzeit" "$ort/konfig" "$ort/daten" "$ort/cache"
chmod 700 "$ort/laufzeit"
export HOME="$ort/home" XDG_RUNTIME_DIR="$ort/laufzeit" XDG_CONFIG_HOME="$ort/konfig"
export XDG_DATA_HOME="$ort/daten" XDG_CACHE_HOME="$ort/cache"
export LANG=de_DE.UTF-8 LANGUAGE=de_DE:de LC_ALL=de_DE.UTF-8
export GDK_BACKEND=x11 QT_QPA_PLATFORM=xcb GSETTINGS_BACKEND=memory
unset NO_AT_BRIDGE WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SESSION_MANAGER

sperre=()
if [ -n "${PELKON_EIGENE_ANZEIGE:-}" ]; then
  # Own sockets: nothing else can see or take this display, so lock files are not needed.
  mkdir -p /tmp/.X11-unix /var/lib/xkb
  mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
  # Every such desktop is display :0, and the X server compiles its keymap to a file named after
  # the display: private, or two desktops overwrite each other's keymap while starting.
  mount -t tmpfs -o mode=755 tmpfs /var/lib/xkb
  ip link set lo up
  sperre=(-nolock)
elif [ -n "${PELKON_NUR_PID_RAUM:-}" ]; then
  # A PID namespace alone: Xvfb would take other desktops' locks for stale (their PIDs are not
  # visible here), so it does without them, as before.
  sperre=(-nolock)
fi
unset PELKON_EIGENE_ANZEIGE PELKON_NUR_PID_RAUM

# -displayfd picks a free display and reports it once the server accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "${sperre[@]}" -noreset 3>"$ort/anzeige" >"$ort/xvfb.log" 2>&1 &
xvfb=$!
echo "$xvfb" > "$ort/xvfb.pid"
if ! warte_bis 15 grep -q '[0-9]' "$ort/anzeige"; then
  melde "Xvfb startet nicht"; cat "$ort/xvfb.log" >&2; exit 97
fi
# DISPLAY before the session bus, so the bus and its accessibility bus belong to this display.
export DISPLAY=":$(tr -dc 0-9 <"$ort/anzeige")"

rc=0
dbus-run-session -- "$selbst" --sitzung "$@" || rc=$?
exit "$rc"
