#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test. Tests that need X start
# their own Xvfb; none needs a display, the network or the real home directory.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test -j"$(nproc)"
# The short benchmark runs prove the benchmarks still work; their figures are not judged here.
for bench in build-test/bench/bench_*; do
    if [ -f "$bench" ] && [ -x "$bench" ]; then
        "$bench" --short
    fi
done
scripts/fuzz-settings.sh 60
# The Debian package, from a release build of the application alone, checked as a distribution
# would and its binary run from a scratch root.
scripts/check-package.sh build-package
# The whole suite again under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer;
# any report fails its test. Benchmarks are left out of this build.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIO_SANITIZE=ON \
    -DTAVRIO_BUILD_BENCH=OFF
cmake --build build-sanitize -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" --timeout 900
# The plain suite last, so that its summary is the last thing printed.
ctest --test-dir build-test --output-on-failure -j"$(nproc)" --timeout 600
