#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=$(command -v clang-format || command -v clang-format-14 || true)
if [ -z "$fmt" ]; then
    echo "clang-format not found" >&2
    exit 1
fi
status=0
while IFS= read -r f; do
    if ! diff -q <("$fmt" --style=file "$f") "$f" >/dev/null; then
        echo "not formatted: $f"
        status=1
    fi
done < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h')
exit $status
