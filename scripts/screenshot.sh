#!/usr/bin/env bash
# Screenshot of the main window after start-up against the simulator, under Xvfb.
# Usage: scripts/screenshot.sh [out.png] [--rs485]
# Runs a copy of the program in a scratch directory with its own settings, so the user's settings
# and setup.dat are not touched.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/screenshot.png}")
mode=${2:-}

need=()
for p in xvfb xauth imagemagick; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if ((${#need[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
scripts/setup.sh build

scratch=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; rm -rf "$scratch"; }
trap cleanup EXIT
export XDG_CONFIG_HOME="$scratch/config"
cp build/nxf-terminal "$scratch/"
printf '"1","0A","NXF demo A",1,1,1,0,1\r\n"2","0B","NXF demo B",1,1,1,0,1\r\n' > "$scratch/setup.dat"

sim_args=(--link "$scratch/Com1" --baud 9600)
if [ "$mode" = "--rs485" ]; then
  mkdir -p "$XDG_CONFIG_HOME/NXF Control Terminal"
  printf '[Properties]\nInterface=False\n' > "$XDG_CONFIG_HOME/NXF Control Terminal/NXF Control Terminal.conf"
  sim_args+=(--rs485 0A,0B)
fi
build/nxf-demo-port "$scratch/Com1" >/dev/null

coproc SIM { exec build/nxf-sim "${sim_args[@]}"; }
pids+=("$SIM_PID")
read -r -t 10 -u "${SIM[0]}" _ || { echo "nxf-sim did not start" >&2; exit 1; }

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp &
pids+=($!)
export DISPLAY=$display
sleep 1 # let the server come up

"$scratch/nxf-terminal" &
pids+=($!)
# Start-up talks to the instrument at 9600 baud; give it time to settle before the picture.
sleep "${SETTLE_SECONDS:-6}"
import -window root "$out"
echo "$out"
