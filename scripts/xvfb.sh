# Sourced by the scripts that show Depotrix's windows without a desktop.
# start_xvfb WORKDIR WIDTHxHEIGHT: starts Xvfb on a free display (its pid in xvfb_pid, to be killed by
# the caller's cleanup), exports DISPLAY and makes Qt use it.

start_xvfb() {
  local work=$1 size=$2
  # Xvfb picks a free display itself and writes its number once it accepts connections.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
  done
  if [[ ! -s "$work/display" ]]; then
    cat "$work/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  export QT_QPA_PLATFORM=xcb
}
