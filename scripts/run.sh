#!/usr/bin/env bash
# Builds the terminal and starts it against the built-in simulator; its arguments (such as --dark)
# go to the program. nxf-sim serves a pseudo-terminal at build/demo/Com1 and Com1 is pointed there
# (a mapping of Com1 the user made is kept). A first run (no settings yet) puts two instruments on
# an RS-485 line and shows the device information panel and the command monitor.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build

# Only what this script runs; the tests and benchmarks are built by scripts/test.sh. The same
# options as the test command's build, so that neither rebuilds the other's work.
if [ ! -x "$build/nxf-terminal" ]; then
  echo "Building the program and the simulator. The first build takes a few minutes" \
       "(about 2.5 on a 2-core machine); later runs start at once."
fi
NXF_TARGETS="nxf-terminal nxf-sim nxf-demo-port" scripts/setup.sh "$build" -DNXF_WERROR=ON
source scripts/lib/demo.sh

demo="$PWD/$build/demo"
mkdir -p "$demo"
link="$demo/Com1"

# The device table lives beside the program.
write_demo_table "$build/setup.dat"
mode=$("$build/nxf-demo-port" "$link")
if [ "$mode" = RS232 ]; then
  echo "The terminal is set to RS-232, so the simulator serves one instrument; choose RS485 in" \
       "CommPort > Properties for the two-instrument line."
fi
trap stop_demo_sim EXIT
start_demo_sim "$build/nxf-sim" "$link" "$mode" "$build/setup.dat"

"$build/nxf-terminal" "$@"
