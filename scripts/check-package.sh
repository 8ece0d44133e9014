#!/usr/bin/env bash
# Builds the Debian package as a packager would (scripts/build-package.sh, with a receiver id
# set) and checks it as a distribution would: its files, its dependencies, the udev rules and
# what the package scripts trigger, the hardening of the binary, the desktop entry, the
# AppStream data, the manual page, lintian, and the installed binary run from a scratch root.
# The rule a build without an id makes is checked too.
# usage: check-package.sh [BUILD_DIR]   (default build-package)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}

# A packager's id stands for the maker's here: one that no maker holds either, as the default.
packaged_id=0xF0F0
scripts/build-package.sh "$build" -DTAVRIO_RECEIVER_VENDOR_ID=$packaged_id >/dev/null
debs=("$build"/tavrio_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "no package was made"; exit 1; }
echo "package: $deb"

fail=0
problem() { echo "package check: $*"; fail=1; }

# Exactly these files, and nothing of the tests or benchmarks.
expected=$(cat <<'EOF'
./usr/bin/tavrio
./usr/lib/udev/rules.d/70-tavrio-receiver.rules
./usr/lib/udev/rules.d/70-tavrio-uinput.rules
./usr/share/applications/com.tavrio.Tavrio.desktop
./usr/share/bash-completion/completions/tavrio
./usr/share/doc/tavrio/changelog.gz
./usr/share/doc/tavrio/copyright
./usr/share/gnome-shell/extensions/tavrio-shell@tavrio.com/extension.js
./usr/share/gnome-shell/extensions/tavrio-shell@tavrio.com/metadata.json
./usr/share/icons/hicolor/128x128/apps/tavrio.png
./usr/share/icons/hicolor/16x16/apps/tavrio.png
./usr/share/icons/hicolor/256x256/apps/tavrio.png
./usr/share/icons/hicolor/32x32/apps/tavrio.png
./usr/share/icons/hicolor/48x48/apps/tavrio.png
./usr/share/icons/hicolor/64x64/apps/tavrio.png
./usr/share/icons/hicolor/scalable/apps/tavrio.svg
./usr/share/man/man1/tavrio.1.gz
./usr/share/man/zh_CN/man1/tavrio.1.gz
./usr/share/metainfo/com.tavrio.Tavrio.metainfo.xml
./usr/share/fish/vendor_completions.d/tavrio.fish
./usr/share/zsh/vendor-completions/_tavrio
EOF
)
expected=$(sort <<<"$expected")
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
echo "files:"
dpkg-deb -c "$deb" | grep -v '/$' | awk '{print "  " $1, $2, $6}'
if [ "$files" != "$expected" ]; then
    problem "files differ from the expected list:"
    diff <(echo "$expected") <(echo "$files") || true
fi

version=$(sed -n 's/^project(tavrio VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || problem "version is not $version"

# Every QML module a page imports is a dependency, named by the package that owns its qmldir.
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
grep -q 'libc6' <<<"$depends" || problem "no shared-library dependencies"
qmldir=$(qmake -query QT_INSTALL_QML 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt5/qml)
while read -r module major; do
    path="$qmldir/${module//.//}"
    [ -f "$path.$major/qmldir" ] && path="$path.$major"
    owner=$(dpkg-query -S "$path/qmldir" 2>/dev/null | cut -d: -f1) ||
        { problem "no package owns $path/qmldir (import $module $major)"; continue; }
    grep -Eq "(^|, )$owner( |,|$)" <<<"$depends" ||
        problem "import $module $major needs $owner, which Depends lacks"
done < <(sed -n 's/^import \([A-Za-z.]*\) \([0-9]*\)\..*/\1 \2/p' resources/qml/*.qml | sort -u)

root=$(mktemp -d)
scratch=$(mktemp -d)
trap 'rm -rf "$root" "$scratch"' EXIT
dpkg -x "$deb" "$root"
# KWin and our GNOME Shell extension serve the binary the package installs, by its path.
grep -qx 'Exec=/usr/bin/tavrio' "$root/usr/share/applications/com.tavrio.Tavrio.desktop" ||
    problem "desktop entry: Exec does not name /usr/bin/tavrio"
grep -q "new TavrioShellService('/usr/bin/tavrio')" \
    "$root/usr/share/gnome-shell/extensions/tavrio-shell@tavrio.com/extension.js" ||
    problem "GNOME Shell extension: it does not serve /usr/bin/tavrio"

# The receiver's rule names the receiver of this build and no maker's devices in usb.ids; the
# package scripts trigger only the receiver's nodes and uinput.
usb_ids=()
for ids in /usr/share/hwdata/usb.ids /usr/share/misc/usb.ids; do
    [ -f "$ids" ] && usb_ids+=("$ids")
done
[ ${#usb_ids[@]} -gt 0 ] || problem "no usb.ids to check the receiver's id against (hwdata)"
# check_rule RULE ID: the rule's one device line names ID (0x....) and product 0001, and no
# vendor id in it belongs to a maker.
check_rule() {
    local rule=$1 id hex line maker
    hex=$(printf '%04x' "$2")
    line="SUBSYSTEM==\"input\", KERNEL==\"event*\", ATTRS{idVendor}==\"$hex\", ATTRS{idProduct}==\"0001\", TAG+=\"uaccess\""
    grep -qxF "$line" "$rule" || problem "$rule: no line $line"
    for id in $(sed -n 's/.*ATTRS{idVendor}=="\([0-9a-fA-F]*\)".*/\1/p' "$rule"); do
        [ ${#usb_ids[@]} -gt 0 ] || continue
        maker=$(grep -ih "^$id  " "${usb_ids[@]}" | head -1) || true
        [ -z "$maker" ] || problem "$rule opens a real maker's devices to the seat: $maker"
    done
}
check_rule "$root/usr/lib/udev/rules.d/70-tavrio-receiver.rules" $packaged_id
default_build="$scratch/default-id"
cmake -S . -B "$default_build" -DTAVRIO_BUILD_TESTS=OFF -DTAVRIO_BUILD_BENCH=OFF >/dev/null
check_rule "$default_build/70-tavrio-receiver.rules" \
    "$(sed -n 's/^TAVRIO_RECEIVER_VENDOR_ID:STRING=//p' "$default_build/CMakeCache.txt")"
control="$scratch/control"
dpkg-deb -e "$deb" "$control"
triggers=$(sed -e ':a' -e '/\\$/N; s/\\\n//; ta' "$control/postinst" | grep 'udevadm trigger' |
    tr -s ' ')
echo "postinst triggers:"
echo "$triggers"
grep -qF -- "--subsystem-match=input --attr-match=device/id/vendor=$(printf '%04x' $packaged_id) --attr-match=device/id/product=0001" <<<"$triggers" ||
    problem "postinst does not trigger the receiver's nodes alone"
grep -qF -- "--subsystem-match=misc --sysname-match=uinput" <<<"$triggers" ||
    problem "postinst does not trigger uinput alone"
[ "$(grep -c 'udevadm trigger' <<<"$triggers")" -eq 2 ] || problem "postinst triggers more"

# Debian's hardening: PIE, stack protector, fortified functions, RELRO and immediate binding.
# Control-flow protection is compiled in too, but Debian 12's C start files (Scrt1.o, crti.o,
# crtn.o) carry no such property, so no binary linked there shows it: it is not asked for.
hardening-check --nocfprotection "$root/usr/bin/tavrio" || problem "hardening"

desktop-file-validate "$root/usr/share/applications/com.tavrio.Tavrio.desktop" ||
    problem "desktop entry"
appstreamcli validate --pedantic --no-net \
    "$root/usr/share/metainfo/com.tavrio.Tavrio.metainfo.xml" || problem "AppStream data"
# The desktop entry's id is the AppStream id, and every screenshot the AppStream data shows is
# one the project keeps.
grep -qF '<launchable type="desktop-id">com.tavrio.Tavrio.desktop</launchable>' \
    "$root/usr/share/metainfo/com.tavrio.Tavrio.metainfo.xml" || problem "launchable id"
for shot in $(sed -n 's#.*<image[^>]*>[^<]*/\([^/<]*\)</image>.*#\1#p' \
    "$root/usr/share/metainfo/com.tavrio.Tavrio.metainfo.xml"); do
    [ -f "packaging/screenshots/$shot" ] || problem "no packaging/screenshots/$shot"
done
bash -n "$root/usr/share/bash-completion/completions/tavrio" || problem "bash completion"
for page in man1/tavrio.1.gz zh_CN/man1/tavrio.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$root/usr/share/man/$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || problem "manual page $page: $warnings"
done

# Errors and warnings fail; the informational and pedantic tags are listed for whoever reads
# the log.
lintian_status=0
tags=$(lintian -EvIL +pedantic --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) ||
    lintian_status=$?
grep -v '^N: \|^running with root privileges' <<<"$tags" || true
[ "$lintian_status" -eq 0 ] || problem "lintian reports errors or warnings"

# The installed binary from the scratch root, without a display.
installed=$(env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 "$root/usr/bin/tavrio" --version)
echo "installed binary: $installed"
[ "$installed" = "tavrio $version" ] || problem "--version printed '$installed'"

exit $fail
