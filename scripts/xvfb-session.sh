# Sourced by the scripts that drive the real program on a private X server
# (the desktop tests, the screenshot and start-up scripts). Gives them:
#   $tmp          a scratch folder removed on exit, with every process in
#                 $pids (append to it) killed first
#   fail MSG      print and exit 1
#   wait_for N CMD...   retry CMD every 0.1 s, at most N times
#   start_xvfb    start Xvfb on a free display; sets DISPLAY and a private
#                 XDG_RUNTIME_DIR
#   copy_data BIN HOME  put the skins and tray icons of BIN into HOME, which
#                 --home treats as the program's folder

tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

wait_for() {
  local tries=$1; shift
  for ((i = 0; i < tries; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

start_xvfb() {
  # A display number whose lock a dying server has just given up can still
  # refuse clients for a moment, so try again on a fresh server until a
  # client gets through.
  local attempt
  for attempt in 1 2 3; do
    rm -f "$tmp/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
    local server=$!
    pids+=("$server")
    if wait_for 100 test -s "$tmp/display"; then
      export DISPLAY=":$(cat "$tmp/display")"
      if wait_for 50 xdotool getdisplaygeometry; then
        export XDG_RUNTIME_DIR="$tmp/run"
        mkdir -p -m 700 "$XDG_RUNTIME_DIR"
        return 0
      fi
    fi
    kill "$server" 2>/dev/null || true
    echo "Xvfb attempt $attempt did not take clients; trying again" >&2
  done
  fail "Xvfb did not start"
}

copy_data() {
  mkdir -p "$2"
  cp -r "$1/skins" "$1/Icon.ico" "$1/IconUnplug.ico" "$2/"
}
