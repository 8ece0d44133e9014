#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAVRIO_BUILD_TESTS=OFF -DTAVRIO_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)" --target tavrio
exec build/tavrio
