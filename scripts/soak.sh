#!/usr/bin/env bash
# A long run of multi-device monitoring with recording against nxf-sim with faults on the line
# (a silent instrument, stray bytes, late replies, the line unplugged and brought back twice), in
# the real window offscreen. Prints the resident memory and the heap in use, polls, time-outs, log
# lines written against those expected and reconnects every five minutes and at the end; fails
# when a log line was lost or mangled or a reply was taken for another command's answer.
# Usage: scripts/soak.sh [minutes (default 30)]
# Not part of the test command. On a shared machine: nice -n 10 scripts/soak.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build

source scripts/lib/packages.sh
ensure_build_packages
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target nxf-sim bench_soak

QT_QPA_PLATFORM=offscreen "$build/bench/bench_soak" "${1:-30}" 5
