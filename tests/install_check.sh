#!/usr/bin/env bash
# Installs the build into a throw-away prefix and checks what a desktop needs is there.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

fail=0
need() { [ -e "$prefix/$1" ] || { echo "missing: $1"; fail=1; }; }
need bin/tavrio
need share/applications/tavrio.desktop
need share/icons/hicolor/scalable/apps/tavrio.svg
need lib/udev/rules.d/70-tavrio-uinput.rules
for size in 16 32 48 64 128 256; do
    need "share/icons/hicolor/${size}x${size}/apps/tavrio.png"
done
[ -x "$prefix/bin/tavrio" ] || { echo "bin/tavrio is not executable"; fail=1; }
desktop-file-validate "$prefix/share/applications/tavrio.desktop" || fail=1
grep -q '^Exec=tavrio$' "$prefix/share/applications/tavrio.desktop" || { echo "Exec line"; fail=1; }
exit $fail
