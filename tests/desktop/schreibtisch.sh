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
#
# With PELKON_SITZUNG=gnome the desktop is a headless GNOME Shell on Wayland instead (1280x1024, a
# private system bus, XWayland where the display sockets are private, German layout), started with
# Pelkon's shell extension installed and enabled; PELKON_ERLAUBT names the programs (absolute paths,
# blank-separated) that may call the extension. COMMAND then sees WAYLAND_DISPLAY, XDG_SESSION_TYPE=wayland
# and XDG_CURRENT_DESKTOP=GNOME, and GTK and Qt programs start as native Wayland clients. Where GNOME
# Shell is missing or cannot start here, the script ends with 77 (skipped) and says why.
#
# With PELKON_SITZUNG=kde it is a headless KWin on Wayland (1280x1024, German layout): COMMAND sees
# WAYLAND_DISPLAY, XDG_SESSION_TYPE=wayland and XDG_CURRENT_DESKTOP=KDE (and DISPLAY of XWayland where
# the display sockets are private); the programs named in
# PELKON_ERLAUBT get the desktop entry that lets them type and click through KWin's fake input. Where
# KWin is missing or cannot start here, the script ends with 77.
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

# Inside the session bus: the accessibility bus started, its address exported, accessibility switched on.
bedienungshilfen_an() {
  local adresse
  adresse="$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress)"
  adresse="${adresse#\(\'}"; adresse="${adresse%\',\)}"
  [ -n "$adresse" ] || { melde "kein Accessibility-Bus"; exit 97; }
  export AT_SPI_BUS_ADDRESS="$adresse"
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null
}

case "${1:-}" in
--gnome)
  # Inside the session bus: GNOME Shell, then the command.
  shift
  x11=()
  [ -n "${PELKON_EIGENE_X11:-}" ] || x11=(--no-x11)
  gnome-shell --headless --wayland --virtual-monitor 1280x1024 "${x11[@]}" >"$PELKON_SCHREIBTISCH/shell.log" 2>&1 &
  shell=$!
  bereit=(de.kelvaron.PelkonShell /de/kelvaron/PelkonShell)
  [ -n "${PELKON_OHNE_ERWEITERUNG:-}" ] && bereit=(org.gnome.Shell /org/gnome/Shell)
  if ! warte_bis 30 gdbus call --session --dest "${bereit[0]}" --object-path "${bereit[1]}" \
    --method org.freedesktop.DBus.Peer.Ping; then
    melde "GNOME Shell startet hier nicht (oder ohne Pelkons Erweiterung), Test übersprungen:"
    tail -n 20 "$PELKON_SCHREIBTISCH/shell.log" >&2
    exit 77
  fi
  # It starts in the overview, which would take the keyboard from every window (its object may come a
  # moment after the extension's).
  warte_bis 10 gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' \
    || { melde "GNOME Shell verlässt die Übersicht nicht"; exit 97; }
  bedienungshilfen_an
  export WAYLAND_DISPLAY=wayland-0 GDK_BACKEND=wayland QT_QPA_PLATFORM=wayland
  if [ -n "${PELKON_EIGENE_X11:-}" ]; then
    # X11 programs reach XWayland on the display the shell chose (its lock files in /tmp are shared) with
    # the key it wrote for its own session.
    DISPLAY="$(grep -o 'Using public X11 display :[0-9]*' "$PELKON_SCHREIBTISCH/shell.log" | grep -o ':[0-9]*$' | head -n 1)"
    export DISPLAY="${DISPLAY:-:0}"
    warte_bis 30 sh -c 'ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.*' || melde "XWayland meldet keinen Schlüssel"
    XAUTHORITY="$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)"
    export XAUTHORITY
  fi
  rc=0
  "$@" || rc=$?
  kill "$shell" 2>/dev/null || true
  wait "$shell" 2>/dev/null || true
  exit "$rc"
  ;;
--kde)
  # Inside the session bus: KWin, then the command.
  shift
  x11=()
  [ -n "${PELKON_EIGENE_X11:-}" ] && x11=(--xwayland)
  "$PELKON_SCHREIBTISCH/kwin_wayland" --virtual --width 1280 --height 1024 --no-lockscreen "${x11[@]}" \
    >"$PELKON_SCHREIBTISCH/kwin.log" 2>&1 &
  kwin=$!
  if ! warte_bis 30 gdbus call --session --dest org.kde.KWin --object-path /Scripting \
    --method org.kde.kwin.Scripting.isScriptLoaded pelkon; then
    melde "KWin startet hier nicht, Test übersprungen:"
    tail -n 20 "$PELKON_SCHREIBTISCH/kwin.log" >&2
    exit 77
  fi
  export WAYLAND_DISPLAY=wayland-0 GDK_BACKEND=wayland QT_QPA_PLATFORM=wayland
  if [ -n "${PELKON_EIGENE_X11:-}" ]; then
    # The display XWayland took: its socket is the only one in this desktop's private socket folder
    # (the lock files in /tmp are shared, so it need not be :0).
    warte_bis 10 sh -c 'ls /tmp/.X11-unix/X*' || melde "XWayland startet nicht"
    anzeige="$(ls /tmp/.X11-unix/ | grep -o '^X[0-9]*$' | head -n 1)"
    export DISPLAY=":${anzeige#X}"
    warte_bis 10 xprop -root _NET_SUPPORTING_WM_CHECK || melde "XWayland startet nicht"
  fi
  dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE >/dev/null 2>&1 || true
  bedienungshilfen_an
  rc=0
  "$@" || rc=$?
  kill "$kwin" 2>/dev/null || true
  wait "$kwin" 2>/dev/null || true
  exit "$rc"
  ;;
--sitzung)
  # Inside the session bus: accessibility bus, window manager, then the command.
  shift
  bedienungshilfen_an
  # Qt programs register reliably only when the address is published on the root window.
  xprop -root -format AT_SPI_BUS 8s -set AT_SPI_BUS "$AT_SPI_BUS_ADDRESS"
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
eigene_x11="${PELKON_EIGENE_ANZEIGE:-}"
unset PELKON_EIGENE_ANZEIGE PELKON_NUR_PID_RAUM

if [ "${PELKON_SITZUNG:-}" = gnome ]; then
  command -v gnome-shell >/dev/null || { melde "gnome-shell fehlt, Test übersprungen"; exit 77; }
  # GNOME Shell wants a system bus (logind, accounts); a private one that allows everything serves.
  cat >"$ort/systembus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>system</type><listen>unix:path=$ort/systembus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/><allow user="*"/></policy></busconfig>
EOF
  dbus-daemon --config-file="$ort/systembus.conf" --nofork >"$ort/systembus.log" 2>&1 &
  xvfb=$!  # ended with the desktop
  warte_bis 10 test -S "$ort/systembus" || { melde "kein Systembus"; exit 97; }
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$ort/systembus"
  # The extension as a user installs it, enabled before the shell starts (a running shell loads none);
  # with PELKON_OHNE_ERWEITERUNG set the session has none, as before the setup.
  if [ -z "${PELKON_OHNE_ERWEITERUNG:-}" ]; then
    erweiterung="$XDG_DATA_HOME/gnome-shell/extensions/pelkon@kelvaron.de"
    mkdir -p "$erweiterung"
    cp "$(dirname "$selbst")/../../gnome/pelkon@kelvaron.de/"* "$erweiterung/"
    # shellcheck disable=SC2086 # one path per word
    python3 -c 'import json, sys; print(json.dumps(sys.argv[1:]))' ${PELKON_ERLAUBT:-} >"$erweiterung/erlaubt.json"
  fi
  export GSETTINGS_BACKEND=keyfile
  mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
  cat >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" <<EOF
[org/gnome/shell]
enabled-extensions=['pelkon@kelvaron.de']
welcome-dialog-last-shown-version='999'

[org/gnome/desktop/input-sources]
sources=[('xkb', 'de')]
EOF
  export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
  unset DISPLAY
  [ -n "$eigene_x11" ] && export PELKON_EIGENE_X11=1
  rc=0
  dbus-run-session -- "$selbst" --gnome "$@" || rc=$?
  exit "$rc"
fi

if [ "${PELKON_SITZUNG:-}" = kde ]; then
  command -v kwin_wayland >/dev/null || { melde "kwin_wayland fehlt, Test übersprungen"; exit 77; }
  # A copy runs without the binary's file capability, which a container's bounding set may not allow.
  cp "$(command -v kwin_wayland)" "$ort/kwin_wayland"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications"
  printf '[Layout]\nLayoutList=de\nUse=true\n' >"$XDG_CONFIG_HOME/kxkbrc"
  # KWin lets a program use its fake input (and the tests its screenshots, to see what it shows) only
  # when a desktop entry with its executable asks for it.
  n=0
  for programm in ${PELKON_ERLAUBT:-}; do
    n=$((n + 1))
    printf '[Desktop Entry]\nType=Application\nName=Pelkon-Test %s\nExec=%s\nNoDisplay=true\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\nX-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n' \
      "$n" "$programm" >"$XDG_DATA_HOME/applications/pelkon-test-$n.desktop"
  done
  export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
  unset DISPLAY
  # XWayland only where the display sockets are private.
  [ -n "$eigene_x11" ] && export PELKON_EIGENE_X11=1
  rc=0
  dbus-run-session -- sh -c 'kbuildsycoca5 --noincremental >/dev/null 2>&1; exec "$0" --kde "$@"' "$selbst" "$@" || rc=$?
  exit "$rc"
fi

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
