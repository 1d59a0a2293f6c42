#!/usr/bin/env bash
# Pictures of monitoring against the simulator: single-device monitoring, multi-device monitoring
# with views of 4 and 8 (with the trend plot and the bus-health table), single-device
# monitoring waiting for its line to come back, and the trend of eight instruments, drawn offscreen
# by build/tests/app/monitor_screenshots. They run about half a minute each so the plot has a
# trace. Usage: scripts/screenshot-monitoring.sh [out-dir (default build)] [seconds per picture]
# The pictures in docs/ come from: scripts/screenshot-monitoring.sh docs 40
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build}")
mkdir -p "$out"
scripts/setup.sh build
build/tests/app/monitor_screenshots "$out" "${2:-30}"
