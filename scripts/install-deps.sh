#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs; with --test also those the tests need.
# Only what is missing is installed, so a prepared machine goes straight on.
set -euo pipefail

build=(cmake g++ make pkg-config qtbase5-dev qtdeclarative5-dev qtdeclarative5-dev-tools
    libqt5svg5-dev qttools5-dev-tools qttools5-dev libqt5x11extras5-dev libx11-dev libxtst-dev
    libxi-dev libxext-dev libxdamage-dev libudev-dev libwayland-dev libxkbcommon-dev
    plasma-wayland-protocols)
run=(qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-controls
    qml-module-qtquick-controls2 qml-module-qtquick-dialogs qml-module-qtgraphicaleffects
    qml-module-qt-labs-platform libgl1-mesa-dri fonts-wqy-microhei fonts-liberation2 xdg-utils)
testing=(xvfb xauth x11-utils xdotool trayer desktop-file-utils clang-format git clang
    libclang-rt-14-dev umockdev libumockdev-dev openbox dpkg-dev lintian appstream libglib2.0-bin
    devscripts hwdata dbus-daemon sway xwayland x11-xserver-utils mutter gnome-shell
    xdg-desktop-portal xdg-desktop-portal-gnome python3-dbusmock kwin-wayland xcompmgr picom
    libreoffice-impress libreoffice-gtk3 evince okular qtwayland5 xserver-xorg-core
    xserver-xorg-video-dummy xfwm4 i3-wm fluxbox)

wanted=("${build[@]}" "${run[@]}")
if [ "${1:-}" = "--test" ]; then
    wanted+=("${testing[@]}")
fi

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
