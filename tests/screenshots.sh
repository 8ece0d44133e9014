#!/usr/bin/env bash
# Takes a screenshot of every settings page and of the first-start dialog (an X11 and a Wayland
# session) in both languages under a private Xvfb and keeps them in build/screenshots (or the
# folder given), to look at what users see.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/screenshots}")"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j6 --target tst_pages_x11 tst_sessionfacts_x11 >/dev/null
mkdir -p "$out"
for test in tst_pages_x11 tst_sessionfacts_x11; do
    TAVRIO_SCREENSHOT_DIR="$out" QT_QUICK_BACKEND=software "build/tests/$test" >/dev/null || true
done
ls "$out"/*.png
