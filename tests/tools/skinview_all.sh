#!/usr/bin/env bash
# vermio-skinview renders every skin description of the default set, in each
# look, to a PNG of the skin's size.
#
# Usage: skinview_all.sh BIN_DIR
set -euo pipefail
bin=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen

count=0
for skin in "$bin"/skins/*.ini; do
  name=$(basename "$skin" .ini)
  for look in normal over down disable; do
    "$bin/vermio-skinview" "$name.ini" "$out/$name-$look.png" --look "$look" --home "$bin" 2>/dev/null
    [ -s "$out/$name-$look.png" ] || { echo "FAIL: no picture of $name ($look)" >&2; exit 1; }
  done
  count=$((count + 1))
done
[ "$count" -eq 18 ] || { echo "FAIL: expected 18 skins, found $count" >&2; exit 1; }
echo "1 passed, 0 failed"
