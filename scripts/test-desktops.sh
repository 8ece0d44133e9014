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
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null &&
    cmake --build build-test -j"$(nproc)" || exit 1
status=0
ctest --test-dir build-test --output-on-failure -L desktops --timeout 600 || status=1
if [ "${1:-}" = --sanitize ]; then
    lsan_supp=$(mktemp /tmp/tavrio-lsan-XXXXXX) || exit 1
    trap 'rm -f "$lsan_supp"' EXIT
    cp tests/lsan.supp "$lsan_supp" && chmod 644 "$lsan_supp" || exit 1
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIO_SANITIZE=ON \
        -DTAVRIO_BUILD_BENCH=OFF > /dev/null &&
        cmake --build build-sanitize -j"$(nproc)" || exit 1
    env ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 \
        LSAN_OPTIONS="suppressions=$lsan_supp:print_suppressions=0" \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ctest --test-dir build-sanitize --output-on-failure -L desktops --timeout 900 || status=1
fi
exit "$status"
