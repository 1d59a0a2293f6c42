#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ in build-fuzz (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them one after another, each on its checked-in seed corpus.
#
#   scripts/fuzz.sh --check      a short, fixed number of runs per target with a fixed random seed,
#                                so the test command's step runs the same inputs each time
#   scripts/fuzz.sh [N | Ns]     a long run per target: N executions (default 10000000), or N
#                                seconds with an "s"; at a lower priority, one target at a time
#
# FUZZ_TARGETS="replies setup_file" runs only those targets. FUZZ_SANITIZERS=undefined builds them
# without ASan, in build-fuzz-undefined: two to three times the executions a second, for long runs
# on a small machine (memory errors are then caught only where they crash).
# New inputs that reach new code go to <build>/corpus/<target>/, a crashing input to
# <build>/crashes/<target>/ and each run's output to <build>/logs/<target>.log; the checked-in
# corpus is only read. Any crash, sanitizer report or hang fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-10000000}
case "$mode" in
  --check) limit=(-runs=20000 -seed=1); priority=() ;;
  *s) limit=(-max_total_time="${mode%s}"); priority=(nice -n 10) ;;
  *[!0-9]* | '') echo "usage: scripts/fuzz.sh [--check | runs | seconds followed by s]" >&2; exit 2 ;;
  *) limit=(-runs="$mode"); priority=(nice -n 10) ;;
esac

sanitizers=${FUZZ_SANITIZERS:-address,undefined}
build=build-fuzz
[ "$sanitizers" = address,undefined ] || build=build-fuzz-${sanitizers//,/-}
scripts/setup.sh "$build" -DCMAKE_CXX_COMPILER=clang++ -DNXF_FUZZ=ON -DNXF_FUZZ_SANITIZERS="$sanitizers" \
  -DNXF_WERROR=ON

targets=${FUZZ_TARGETS:-$(sed -n 's/^set(NXF_FUZZ_TARGETS \(.*\))$/\1/p' fuzz/CMakeLists.txt)}
# Qt's own allocations that live until exit are no findings. A long run trades the allocation
# stacks of a report for speed; run the crashing input again by hand for the full report.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
[ "$mode" = --check ] || ASAN_OPTIONS+=:malloc_context_size=0:quarantine_size_mb=16
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in $targets; do
  out=$build/corpus/$t
  mkdir -p "$out" "$build"/crashes/"$t" "$build"/logs
  options=(-timeout=10 -print_final_stats=1 -artifact_prefix="$build"/crashes/"$t"/)
  [ -f fuzz/"$t".dict ] && options+=(-dict=fuzz/"$t".dict)
  # A line longer than the receive buffer (4096) needs a few long chunks; 65 short setup.dat lines
  # fit in 1200 bytes, an exported .epr table of 109 lines in about 4400, the replies to the longest
  # command (a device's read-back, a dozen lines) in about 150. Shorter inputs run faster.
  case "$t" in
    receive_path) options+=(-max_len=5000) ;;
    replies) options+=(-max_len=512) ;;
    setup_file) options+=(-max_len=1200) ;;
    epr_file) options+=(-max_len=6000) ;;
  esac
  echo "== fuzz_$t ${limit[*]}"
  if ! "${priority[@]}" "$build"/fuzz/fuzz_"$t" "${options[@]}" "${limit[@]}" "$out" fuzz/corpus/"$t" \
       >"$build"/logs/"$t".log 2>&1; then
    tail -n 60 "$build"/logs/"$t".log >&2
    echo "fuzz_$t failed: the input is in $build/crashes/$t/, the whole output in $build/logs/$t.log" >&2
    exit 1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::average_exec_per_sec' "$build"/logs/"$t".log || true
done
