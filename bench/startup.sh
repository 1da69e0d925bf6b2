#!/usr/bin/env bash
# Start-up to a shown window, and peak memory, of the real program with the
# simulated mouse under Xvfb. Runs the program RUNS times (default 5) and
# prints each run and the median.
#
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]   (a Release build gives the real figures)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
bin="$build/bin"
title="Vermio USB R4 Gaming Mouse"

tmp=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$tmp/display")"
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

times=()
for run in $(seq "$runs"); do
  home="$tmp/home$run"
  mkdir -p "$home"
  cp -r "$bin/skins" "$bin/Icon.ico" "$bin/IconUnplug.ico" "$home/"
  start=$(date +%s%N)
  /usr/bin/time -v -o "$tmp/time$run" "$bin/vermio-mouse" --home "$home" --simulate 2>/dev/null &
  app=$!
  until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do sleep 0.01; done
  shown=$(( ($(date +%s%N) - start) / 1000000 ))
  "$bin/vermio-mouse" --home "$home" Destroy
  wait "$app" || true
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$tmp/time$run")
  echo "run $run: window shown after $shown ms, peak memory $((rss / 1024)) MiB"
  times+=("$shown")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
echo "median start-up to shown window: $median ms (includes the simulated mouse's 200 ms arrival delay and the 157-command first synchronisation)"
