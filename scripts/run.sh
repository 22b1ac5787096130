#!/usr/bin/env bash
# Builds the window program (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DDREADMOOR_TESTS=OFF >/dev/null
cmake --build build/release --target dreadmoor -j"$(nproc)"
exec build/release/app/dreadmoor
