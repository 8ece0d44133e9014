#!/usr/bin/env bash
# Builds the application alone in a release tree with Debian's build flags (hardening
# included) and makes the Debian package from it.
# usage: build-package.sh [BUILD_DIR [CMAKE_OPTION...]]   (default build-package)
# A packager passes the maker's receiver id: -DTAVRIO_RECEIVER_VENDOR_ID=0x....
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
shift || true
jobs=${TAVRIO_JOBS:-$(nproc)}

# Stack protector, fortified functions, read-only relocations and immediate binding; the
# compiler builds position-independent executables by default. What newer dpkg releases add:
# stack clash and control-flow protection, and the fortify level that also checks calls whose
# buffer size is known only at run time (level 2 leaves such reads and polls unchecked). CMake
# does not read CPPFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
newer="-fstack-clash-protection -fcf-protection -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3"
cflags="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS) $newer"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) $newer"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVRIO_BUILD_TESTS=OFF \
    -DTAVRIO_BUILD_BENCH=OFF "-DCMAKE_C_FLAGS=$cflags" "-DCMAKE_CXX_FLAGS=$cxxflags" \
    "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" "$@" >/dev/null
cmake --build "$build" -j"$jobs"
rm -f "$build"/tavrio_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/tavrio_*.deb
