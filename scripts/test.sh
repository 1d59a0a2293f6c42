#!/usr/bin/env bash
# Builds everything and runs every test: once normally, once under AddressSanitizer and
# UndefinedBehaviorSanitizer; then each fuzz target for a short, fixed number of runs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh build -DNXF_WERROR=ON
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)

scripts/setup.sh build-asan -DNXF_SANITIZE=ON -DNXF_WERROR=ON
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)

scripts/fuzz.sh --check
