#!/usr/bin/env bash
# The whole program in headless GNOME Shell and KWin sessions (the tests labelled "desktops"),
# which the CI run leaves out for time: run as root, after scripts/test.sh has built build-test,
# or it builds it. Add --sanitize to run them in the sanitizer build as well.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test || exit 1
if [ "$(id -u)" != 0 ]; then
    echo "the desktop sessions run as nobody, started from root: run as root"
    exit 1
fi
. scripts/test-builds.sh
cmake -S . -B build-test "${test_build_flags[@]}" > /dev/null &&
    cmake --build build-test -j"$(nproc)" || exit 1
status=0
ctest --test-dir build-test --output-on-failure -L desktops --timeout 600 || status=1
if [ "${1:-}" = --sanitize ]; then
    cmake -S . -B build-sanitize "${sanitize_build_flags[@]}" > /dev/null &&
        cmake --build build-sanitize -j"$(nproc)" || exit 1
    env "${sanitizer_env[@]}" \
        ctest --test-dir build-sanitize --output-on-failure -L desktops --timeout 900 || status=1
fi
exit "$status"
