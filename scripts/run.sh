#!/usr/bin/env bash
# Builds the terminal and starts it. With no instrument attached it runs against the built-in
# simulator: nxf-sim serves a pseudo-terminal at build/demo/Com1 and Com1 is pointed there (a
# mapping of Com1 the user made is kept).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build

scripts/setup.sh "$build"

demo="$PWD/$build/demo"
mkdir -p "$demo"
link="$demo/Com1"

# A first run gets a small device table beside the program.
if [ ! -e "$build/setup.dat" ]; then
  printf '"1","0A","NXF demo A",1,1,1,0,1\r\n"2","0B","NXF demo B",1,1,1,0,1\r\n' > "$build/setup.dat"
fi

mode=$("$build/nxf-demo-port" "$link")
sim_args=(--link "$link" --baud 9600)
if [ "$mode" = "RS485" ]; then
  addresses=$(sed -n 's/^"[^"]*","\([0-9A-Fa-f][0-9A-Fa-f]\)".*/\1/p' "$build/setup.dat" | paste -sd, -)
  sim_args+=(--rs485 "${addresses:-0A}")
fi

coproc SIM { exec "$build/nxf-sim" "${sim_args[@]}"; }
sim_pid=$SIM_PID
trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
# The simulator prints one line once it is serving.
if ! read -r -t 10 -u "${SIM[0]}" ready; then
  echo "nxf-sim did not start" >&2
  exit 1
fi
echo "Simulator ($mode): $ready"

"$build/nxf-terminal"
