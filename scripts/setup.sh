#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for building and testing, then configures and builds.
# Not root: installs through sudo, or says which command to run as root.
# Usage: scripts/setup.sh [build-dir] [extra cmake arguments...]
# NXF_TARGETS, when set, names the targets to build (all of them otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/packages.sh
ensure_build_packages
# The fuzz build (scripts/fuzz.sh): clang and libFuzzer's runtime.
case " $* " in *" -DNXF_FUZZ=ON "*) ensure_packages clang libclang-rt-14-dev ;; esac

build=${1:-build}
shift || true
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
targets=()
for t in ${NXF_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
