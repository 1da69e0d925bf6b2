# Sourced by the scripts that drive the real program on a private X server
# (the desktop tests, the screenshot and start-up scripts). Gives them:
#   $tmp          a scratch folder removed on exit, with every process in
#                 $pids (append to it) killed first
#   fail MSG      print and exit 1
#   wait_for N CMD...   retry CMD every 0.1 s, at most N times
#   start_xvfb [WxH]  start Xvfb on a free display, its screen WxH pixels
#                 (default 1280x800); sets DISPLAY and a private XDG_RUNTIME_DIR
#   copy_data BIN HOME  put the skins and tray icons of BIN into HOME, which
#                 --home treats as the program's folder
#   element_centre FILE NAME [LEFT,TOP]  screen centre of a skin element
#   click FILE NAME [LEFT,TOP]           move there and click
#                 Both read the skin files under $bin/skins and the main
#                 window's corner from $X and $Y (xdotool getwindowgeometry
#                 --shell): the frame's own elements (skin_config.ini) lie at
#                 the window's corner, a page's at the frame's "Page position"
#                 element, and a pop-up's at the LEFT,TOP given. Under a
#                 scaled display (QT_SCALE_FACTOR, e.g. 2 or 1.5) the skin's
#                 pixels are multiplied by it, as the window's are.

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
  local size=${1:-1280x800}
  # A display number whose lock a dying server has just given up can still
  # refuse clients for a moment, so try again on a fresh server until a
  # client gets through. -noreset: by default the server resets when its last
  # client leaves (the check below is one) and refuses clients meanwhile.
  local attempt
  for attempt in 1 2 3; do
    rm -f "$tmp/display"
    Xvfb -noreset -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$tmp/display" 2>/dev/null &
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

# A skin's pixels on the screen: multiplied by the display's scale, rounded.
scaled() { awk -v v="$1" -v s="${QT_SCALE_FACTOR:-1}" 'BEGIN { printf "%d", v * s + 0.5 }'; }

element_centre() {
  local file=$1 name=$2 origin=${3:-} line dx=$X dy=$Y
  if [ -n "$origin" ]; then
    IFS=, read -r dx dy <<<"$origin"
  elif [ "$file" != skin_config.ini ]; then
    line=$(grep -E '=Page position,' "$bin/skins/skin_config.ini" | cut -d= -f2)
    IFS=, read -r _ left top _ _ <<<"$line"
    dx=$((X + $(scaled "$left")))
    dy=$((Y + $(scaled "$top")))
  fi
  line=$(grep -E "=$name," "$bin/skins/$file" | head -n 1 | cut -d= -f2)
  [ -n "$line" ] || fail "no element $name in $file"
  IFS=, read -r _ left top width height <<<"$line"
  echo "$((dx + $(scaled $((2 * left + width))) / 2)) $((dy + $(scaled $((2 * top + height))) / 2))"
}

click() {
  local cx cy
  read -r cx cy <<<"$(element_centre "$@")"
  xdotool mousemove "$cx" "$cy"
  sleep 0.2
  xdotool click 1
  sleep 0.5
}
