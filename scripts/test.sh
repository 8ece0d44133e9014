#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test. Tests that need X start
# their own Xvfb; none needs a display, the network or the real home directory.
# A failing stage does not stop the stages that do not need its result, so one run shows
# everything that broke; the script fails at the end, after saying how long each stage took.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test || exit 1

jobs=$(nproc)
. scripts/test-builds.sh

times=()
failed=()
# stage NAME COMMAND...: runs the command as one timed stage and remembers a failure.
stage() {
    local name=$1 start=$SECONDS status=0
    shift
    echo "=== $name"
    "$@" || status=$?
    local took=$((SECONDS - start))
    times+=("$(printf '%-16s %3d:%02d%s' "$name" $((took / 60)) $((took % 60)) \
        "$([ "$status" -eq 0 ] || echo '  FAILED')")")
    [ "$status" -eq 0 ] || failed+=("$name")
    return "$status"
}
skipped() {
    times+=("$(printf '%-16s    -    not run: %s' "$1" "$2")")
    failed+=("$1")
}

build_plain() {
    cmake -S . -B build-test "${test_build_flags[@]}" &&
        cmake --build build-test -j"$jobs"
}
# The short runs prove the benchmarks still work; their figures are not judged here.
benchmarks() {
    local status=0 bench
    for bench in build-test/bench/bench_*; do
        if [ -f "$bench" ] && [ -x "$bench" ]; then
            tests/private-session.sh "$bench" --short || {
                echo "$bench failed"
                status=1
            }
        fi
    done
    return "$status"
}
# The whole suite again under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer;
# any report fails its test. Benchmarks are left out of this build.
build_sanitize() {
    cmake -S . -B build-sanitize "${sanitize_build_flags[@]}" &&
        cmake --build build-sanitize -j"$jobs"
}
suite_sanitize() {
    env "${sanitizer_env[@]}" \
        ctest --test-dir build-sanitize --output-on-failure -j"$jobs" --timeout 900 -LE desktops
}
suite_plain() {
    ctest --test-dir build-test --output-on-failure -j"$jobs" --timeout 600 -LE desktops
}

total=$SECONDS
plain_built=0
stage "plain build" build_plain && plain_built=1
if [ "$plain_built" = 1 ]; then
    stage benchmarks benchmarks
else
    skipped benchmarks "the plain build failed"
fi
stage fuzz scripts/fuzz-settings.sh 60
# The Debian package, from a release build of the application alone, checked as a distribution
# would and its binary run from a scratch root.
stage package scripts/check-package.sh build-package
if stage "sanitizer build" build_sanitize; then
    stage "sanitizer suite" suite_sanitize
else
    skipped "sanitizer suite" "the sanitizer build failed"
fi
# The plain suite last, so that its summary is close to the end.
if [ "$plain_built" = 1 ]; then
    stage "plain suite" suite_plain
else
    skipped "plain suite" "the plain build failed"
fi

took=$((SECONDS - total))
echo "=== Stage times ($jobs cores)"
printf '%s\n' "${times[@]}"
printf '%-16s %3d:%02d\n' total $((took / 60)) $((took % 60))
if [ ${#failed[@]} -gt 0 ]; then
    summary=$(printf ', %s' "${failed[@]}")
    echo "FAILED: ${summary:2}"
    exit 1
fi
echo "All stages passed."
