#!/usr/bin/env bash
# Builds the Debian package of the program (with nxf-monitor and its service unit, the simulator,
# the desktop entry and the icon) into build-package/. Its dependencies are read off the built
# programs by dpkg-shlibdeps.
# Usage: scripts/package.sh    (prints the path of the .deb last)
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/packages.sh
ensure_packages cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev \
                libgl-dev qt6-qpa-plugins libmosquitto-dev dpkg-dev file

build=build-package
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DNXF_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target nxf-terminal nxf-monitor nxf-sim >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
ls -1 "$PWD/$build"/*.deb | tail -n 1
