#!/usr/bin/env bash
# Builds the application alone in a release tree, makes the Debian package from it, and checks
# the package as a distribution would: its files, its dependencies, the desktop entry, the
# AppStream data, the manual page, lintian, and the installed binary run from a scratch root.
# usage: check-package.sh [BUILD_DIR]   (default build-package)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
jobs=${TAVRIO_JOBS:-$(nproc)}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVRIO_BUILD_TESTS=OFF \
    -DTAVRIO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs"
rm -f "$build"/tavrio_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/tavrio_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "no package was made"; exit 1; }
echo "package: $deb"

fail=0
problem() { echo "package check: $*"; fail=1; }

# Exactly these files, and nothing of the tests or benchmarks; rules the install puts under
# lib/udev/rules.d may come along.
expected=$(cat <<'EOF'
./usr/bin/tavrio
./usr/share/applications/tavrio.desktop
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
./usr/share/metainfo/com.tavrio.Tavrio.metainfo.xml
EOF
)
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' |
    grep -Ev '^\./usr/lib/udev/rules\.d/[^/]+\.rules$' | sort)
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
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/tavrio.desktop" || problem "desktop entry"
# KWin and our GNOME Shell extension serve the binary the package installs, by its path.
grep -qx 'Exec=/usr/bin/tavrio' "$root/usr/share/applications/tavrio.desktop" ||
    problem "desktop entry: Exec does not name /usr/bin/tavrio"
grep -q "new TavrioShellService('/usr/bin/tavrio')" \
    "$root/usr/share/gnome-shell/extensions/tavrio-shell@tavrio.com/extension.js" ||
    problem "GNOME Shell extension: it does not serve /usr/bin/tavrio"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.tavrio.Tavrio.metainfo.xml" ||
    problem "AppStream data"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$root/usr/share/man/man1/tavrio.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || problem "manual page: $warnings"

# Errors fail; warnings are listed for whoever reads the log.
lintian --fail-on error --tag-display-limit 0 "$deb" || problem "lintian reports errors"

# The installed binary from the scratch root, without a display.
installed=$(env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 "$root/usr/bin/tavrio" --version)
echo "installed binary: $installed"
[ "$installed" = "tavrio $version" ] || problem "--version printed '$installed'"

exit $fail
