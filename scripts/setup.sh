#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for building and testing, then configures and builds.
# Not root: installs through sudo, or says which command to run as root.
# Usage: scripts/setup.sh [build-dir] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/packages.sh
# Building, and running the tests (offscreen Qt platform, GoogleTest).
ensure_packages cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev \
                libgl-dev libgtest-dev qt6-qpa-plugins
# The fuzz build (scripts/fuzz.sh): clang and libFuzzer's runtime.
case " $* " in *" -DNXF_FUZZ=ON "*) ensure_packages clang libclang-rt-14-dev ;; esac

build=${1:-build}
shift || true
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
