#!/usr/bin/env bash
# Runs every benchmark and prints one table: each performance figure of the program beside the
# baseline measured in the same run, and their ratio. The benchmarks' own output goes to
# build/bench/report.log. Figures only; nothing is judged here.
# Usage: scripts/bench.sh [seconds per monitoring measurement, default 20] [minutes of the
#                         gateway's memory run, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
gateway_minutes=${2:-30}

scripts/setup.sh build >/dev/null
# The baseline loop of the monitoring benchmarks (bench/pyserial_poll.py), and the gateway's broker.
. scripts/lib/packages.sh
ensure_packages python3-serial mosquitto
cmake --build build -j"$(nproc)" --target bench_transport bench_terminal_flood bench_monitor bench_startup \
  bench_trend_redraw nxf-monitor nxf-sim >/dev/null
log=build/bench/report.log
: >"$log"
export QT_QPA_PLATFORM=offscreen
for run in "bench_transport" "bench_terminal_flood" "bench_monitor $seconds" "bench_trend_redraw" "bench_startup"; do
  echo "running $run ..." >&2
  # shellcheck disable=SC2086
  build/bench/$run >>"$log" 2>&1 || { echo "$run failed; see $log" >&2; exit 1; }
done
echo "running the gateway (nxf-monitor) for about $((gateway_minutes + 2)) minutes ..." >&2
# Debian's own Python, which has python3-serial (a python3 earlier on PATH may not).
/usr/bin/python3 bench/gateway_bench.py --build build --seconds "$seconds" --minutes "$gateway_minutes" >>"$log" 2>&1 ||
  { echo "the gateway benchmark failed; see $log" >&2; exit 1; }

echo
echo "Benchmarks of $(git rev-parse --short HEAD 2>/dev/null || echo this tree) on $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
grep '^FIGURE' "$log" | awk -F'\t' '
  BEGIN { printf "%-52s %12s %-12s  %-30s %12s %8s\n", "figure", "value", "unit", "baseline", "baseline", "ratio";
          printf "%-52s %12s %-12s  %-30s %12s %8s\n", "------", "-----", "----", "--------", "--------", "-----" }
  { ratio = ($6 != 0) ? sprintf("%.2f", $3 / $6) : "-";
    printf "%-52s %12s %-12s  %-30s %12s %8s  (%s)\n", $2, $3, $4, $5, $6, ratio, $7 }'
echo
echo "Details: $log"
