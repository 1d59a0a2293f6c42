#!/usr/bin/env bash
# Screenshot of the main window after a first run of scripts/run.sh (no settings yet): start-up
# against the simulator with two instruments on an RS-485 line, under Xvfb.
# Usage: scripts/screenshot.sh [out.png]
# Runs a copy of the program in a scratch directory with its own settings, so the user's settings
# and setup.dat are not touched.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/screenshot.png}")

source scripts/lib/packages.sh
source scripts/lib/demo.sh
ensure_packages xvfb xauth imagemagick
scripts/setup.sh build

scratch=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; stop_demo_sim; rm -rf "$scratch"; }
trap cleanup EXIT
export XDG_CONFIG_HOME="$scratch/config"
cp build/nxf-terminal "$scratch/"
write_demo_table "$scratch/setup.dat"
mode=$(build/nxf-demo-port "$scratch/Com1" 2>/dev/null)
start_demo_sim build/nxf-sim "$scratch/Com1" "$mode" "$scratch/setup.dat" >/dev/null

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp &
pids+=($!)
export DISPLAY=$display
sleep 1 # let the server come up

"$scratch/nxf-terminal" &
pids+=($!)
# Start-up talks to the instrument at 9600 baud; give it time to settle before the picture.
sleep "${SETTLE_SECONDS:-6}"
# Only the window, not the empty screen around it.
import -window root -trim +repage "$out"
echo "$out"
