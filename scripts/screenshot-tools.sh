#!/usr/bin/env bash
# Pictures of the calibration and maintenance tool dialogs, each in a typical state against a
# simulated instrument in the process, drawn offscreen (no display needed).
# Usage: scripts/screenshot-tools.sh [output-dir]   (default: docs)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs}")

source scripts/lib/packages.sh
ensure_packages cmake g++ make qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev libgl-dev \
                libgtest-dev qt6-qpa-plugins
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tool_screenshots
QT_QPA_PLATFORM=offscreen build/tests/tools/tool_screenshots "$out"
