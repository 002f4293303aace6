# Debian packages Pelkon needs; sourced by ./run and ./test so both install from one list.
PAKETE_BAU="cmake ninja-build g++ pkg-config libicu-dev nlohmann-json3-dev libcurl4-openssl-dev libpsl-dev libatspi2.0-dev libglib2.0-dev libx11-dev libxtst-dev libxi-dev libxkbcommon-dev libxkbcommon-x11-dev"
PAKETE_TEST="libgtest-dev libgmock-dev libbenchmark-dev desktop-file-utils dpkg-dev xvfb openbox dbus dbus-x11 at-spi2-core x11-utils x11-xkb-utils xdotool locales-all gtk-3-examples zenity galculator mousepad gnome-calculator featherpad firefox-esr hexchat libgail-common libatk-adaptor python3 python3-gi gir1.2-gtk-3.0 gir1.2-atspi-2.0 util-linux libglib2.0-bin iproute2 mount"

# The bar, the hotkey and the ring (Qt 6 Quick; the QML modules the bar imports at run time).
PAKETE_BAU="$PAKETE_BAU qt6-base-dev qt6-declarative-dev qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript"
PAKETE_TEST="$PAKETE_TEST picom fonts-dejavu-core"

# Voice input.
PAKETE_BAU="$PAKETE_BAU libpulse-dev libsndfile1-dev"
PAKETE_TEST="$PAKETE_TEST pulseaudio pulseaudio-utils espeak-ng sox"

# Everyday programs the desktop tests operate.
PAKETE_TEST="$PAKETE_TEST gedit gnome-text-editor gnome-clocks kcalc evince thunar libreoffice-calc libreoffice-writer libreoffice-gtk3 chromium claws-mail"
# What a user's machine has beside them: the tests hold with German language packs, GTK 4's introspection data
# and KDE's programs installed.
PAKETE_TEST="$PAKETE_TEST libreoffice-l10n-de gir1.2-gtk-4.0 kate dolphin okular konsole"
# Terminals embedded in other programs: Kate's terminal panel (Konsole's part) and VTE for a fixture of our own.
PAKETE_TEST="$PAKETE_TEST konsole-kpart gir1.2-vte-2.91"

# A headless GNOME Shell session on Wayland with native GTK and Qt programs.
PAKETE_TEST="$PAKETE_TEST gnome-shell xwayland qtwayland5 qt6-wayland"

# A headless KWin session on Wayland: KWin itself (and KDE's menu cache builder, which tells it of the
# desktop entry for fake input), the Wayland client library and the fake-input protocol for keys and clicks.
PAKETE_BAU="$PAKETE_BAU libwayland-dev plasma-wayland-protocols"
PAKETE_TEST="$PAKETE_TEST kwin-wayland libkf5service-bin"

# Fuzzing and sanitizer builds (GCC brings ASan, UBSan and TSan; libFuzzer comes with clang).
PAKETE_TEST="$PAKETE_TEST libasan8 libubsan1 libtsan2 clang-14 libclang-rt-14-dev"

# installiere PAKET…: installs whatever of the list is missing (apt-get, through sudo when not root).
installiere() {
  local fehlt=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fehlt+=("$p")
  done
  [ ${#fehlt[@]} -eq 0 ] && return 0
  local als=()
  [ "$(id -u)" -ne 0 ] && als=(sudo)
  echo "Installiere: ${fehlt[*]}"
  # Another install on the machine holds dpkg's lock for a while: wait for it instead of failing.
  "${als[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive "${als[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "${fehlt[@]}"
}
