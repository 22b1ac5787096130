#!/usr/bin/env bash
# Builds everything twice, as Release and with AddressSanitizer + UndefinedBehaviorSanitizer,
# and runs every test in both builds (the real-window tests start their own Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
jobs=$(nproc)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DDREADMOOR_TESTS=ON -DDREADMOOR_WERROR=ON
cmake --build build/release -j"$jobs"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDREADMOOR_TESTS=ON \
  -DDREADMOOR_WERROR=ON -DDREADMOOR_SANITIZE=ON \
  -DDREADMOOR_RELEASE_SIM="$PWD/build/release/tools/dreadmoor-sim"
cmake --build build/sanitize -j"$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0
(cd build/release && ctest --output-on-failure -j"$jobs")
(cd build/sanitize && ctest --output-on-failure -j"$jobs")
