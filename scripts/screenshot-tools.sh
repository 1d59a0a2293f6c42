#!/usr/bin/env bash
# Pictures of the calibration and maintenance tool dialogs, each in a typical state against a
# simulated instrument in the process, and an EEPROM import in progress against nxf-sim, drawn
# offscreen (no display needed).
# Usage: scripts/screenshot-tools.sh [output-dir]   (default: docs)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs}")

source scripts/lib/packages.sh
ensure_packages cmake g++ make qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev libgl-dev \
                libgtest-dev qt6-qpa-plugins
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tool_screenshots eeprom_import_screenshot nxf-sim
QT_QPA_PLATFORM=offscreen build/tests/tools/tool_screenshots "$out"
# An import half way, against nxf-sim at 9600 baud (about 40 s).
QT_QPA_PLATFORM=offscreen build/tests/tools/eeprom_import_screenshot "$out/eeprom-import-progress.png"
