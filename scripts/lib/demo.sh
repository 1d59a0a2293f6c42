# Sourced by run.sh and screenshot.sh: the demo's device table and the simulator it talks to.

# write_demo_table FILE: two instruments, 0A and 0B, unless FILE exists.
write_demo_table() {
  [ -e "$1" ] || printf '"1","0A","NXF demo A",1,1,1,0,1\r\n"2","0B","NXF demo B",1,1,1,0,1\r\n' > "$1"
}

# start_demo_sim SIM LINK MODE TABLE: starts nxf-sim at LINK, in MODE ("RS485": one instrument for
# each address in TABLE on an RS-485 line; else one RS-232 instrument). Returns once it serves;
# prints its ready line. The caller stops it with stop_demo_sim (trap stop_demo_sim EXIT).
start_demo_sim() {
  local sim=$1 link=$2 mode=$3 table=$4
  local args=(--link "$link" --baud 9600)
  if [ "$mode" = RS485 ]; then
    local addresses
    addresses=$(sed -n 's/^"[^"]*","\([0-9A-Fa-f][0-9A-Fa-f]\)".*/\1/p' "$table" | paste -sd, -)
    args+=(--rs485 "${addresses:-0A}")
  fi
  coproc DEMO_SIM { exec "$sim" "${args[@]}"; }
  demo_sim_pid=$DEMO_SIM_PID
  local ready
  if ! read -r -t 10 -u "${DEMO_SIM[0]}" ready; then
    echo "nxf-sim did not start" >&2
    exit 1
  fi
  echo "Simulator ($mode): $ready"
}

stop_demo_sim() {
  [ -z "${demo_sim_pid:-}" ] || kill "$demo_sim_pid" 2>/dev/null || true
}
