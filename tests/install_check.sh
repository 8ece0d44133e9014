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
need share/applications/com.tavrio.Tavrio.desktop
need share/metainfo/com.tavrio.Tavrio.metainfo.xml
need share/man/man1/tavrio.1.gz
need share/man/zh_CN/man1/tavrio.1.gz
need share/bash-completion/completions/tavrio
need share/zsh/vendor-completions/_tavrio
need share/fish/vendor_completions.d/tavrio.fish
# Debian's own files belong to the package alone.
for debian_only in share/doc/tavrio/copyright share/doc/tavrio/changelog.gz; do
    [ ! -e "$prefix/$debian_only" ] || { echo "a plain install has $debian_only"; fail=1; }
done
need share/icons/hicolor/scalable/apps/tavrio.svg
need lib/udev/rules.d/70-tavrio-uinput.rules
for size in 16 32 48 64 128 256; do
    need "share/icons/hicolor/${size}x${size}/apps/tavrio.png"
done
[ -x "$prefix/bin/tavrio" ] || { echo "bin/tavrio is not executable"; fail=1; }
# The receiver's rule, with the ids of this build as sysfs writes them, and nothing else.
rule="$prefix/lib/udev/rules.d/70-tavrio-receiver.rules"
need lib/udev/rules.d/70-tavrio-receiver.rules
vendor=$(sed -n 's/^TAVRIO_RECEIVER_VENDOR_ID:STRING=//p' "$build_dir/CMakeCache.txt")
match=$(printf 'SUBSYSTEM=="input", KERNEL=="event*", ATTRS{idVendor}=="%04x", ATTRS{idProduct}=="0001", TAG+="uaccess"' "$vendor")
grep -qxF "$match" "$rule" || { echo "receiver rule: no line $match"; fail=1; }
[ "$(grep -cv '^\(#\|$\)' "$rule")" -eq 3 ] || { echo "receiver rule: unexpected lines"; fail=1; }
desktop-file-validate "$prefix/share/applications/com.tavrio.Tavrio.desktop" || fail=1
# KWin grants its interfaces to the binary Exec names, compared with /proc/PID/exe: the installed
# one, by its absolute path, in the launcher's quit action too.
entry="$prefix/share/applications/com.tavrio.Tavrio.desktop"
grep -qxF "Exec=$prefix/bin/tavrio" "$entry" || { echo "Exec line: $(grep ^Exec= "$entry")"; fail=1; }
grep -qxF "Exec=$prefix/bin/tavrio --quit" "$entry" || { echo "quit action's Exec line"; fail=1; }
[ "$(grep -c '^Exec=' "$entry")" -eq 2 ] || { echo "unexpected Exec lines"; fail=1; }
# Our GNOME Shell extension serves that binary alone.
extension="$prefix/share/gnome-shell/extensions/tavrio-shell@tavrio.com"
need share/gnome-shell/extensions/tavrio-shell@tavrio.com/metadata.json
grep -qF "new TavrioShellService('$prefix/bin/tavrio')" "$extension/extension.js" ||
    { echo "GNOME Shell extension: not for $prefix/bin/tavrio"; fail=1; }
! grep -q '@TAVRIO' "$extension/extension.js" "$extension/metadata.json" ||
    { echo "GNOME Shell extension: a placeholder is left"; fail=1; }
appstreamcli validate --no-net "$prefix/share/metainfo/com.tavrio.Tavrio.metainfo.xml" >/dev/null ||
    { echo "AppStream data"; fail=1; }
# Nothing of the tests or benchmarks is installed.
extra=$(find "$prefix" -type f -path '*tst_*' -o -type f -path '*bench_*')
[ -z "$extra" ] || { echo "installed: $extra"; fail=1; }
exit $fail
