#!/usr/bin/env bash
# Runs the include check over small trees: one that keeps every rule and must
# pass, and one per rule with a single include against it, which must fail
# with the message naming file, line and rule.
#
#   include_check_test.sh CHECKER WORKDIR
set -uo pipefail
checker=$1
work=$2
failed=0

# A tree that keeps the rules: each folder includes what it may.
clean_tree() {
  local root=$1
  rm -rf "$root"
  mkdir -p "$root"/src/{base,model,platform/hid,platform/shell,device,sim,skin,pages,macro,app,cli}
  mkdir -p "$root"/tools "$root"/tests
  printf '#pragma once\n' > "$root/src/base/bytes.h"
  printf '#pragma once\n#include "base/bytes.h"\n' > "$root/src/model/record.h"
  printf '#include "model/record.h"\n' > "$root/src/model/record.cpp"
  printf '#pragma once\n#include "model/record.h"\n' > "$root/src/platform/hid/hid_controller.h"
  printf '#pragma once\n' > "$root/src/platform/hid/linux_hidraw_controller.h"
  printf '#include <QObject>\n#include "platform/hid/hid_controller.h"\n' \
    > "$root/src/platform/shell/watcher.cpp"
  printf '#include "platform/hid/hid_controller.h"\n#include "model/record.h"\n' \
    > "$root/src/device/link.cpp"
  printf '#pragma once\n#include "platform/hid/hid_controller.h"\n' > "$root/src/sim/mouse.h"
  printf '#include <QWidget>\n#include "model/record.h"\n' > "$root/src/skin/surface.cpp"
  printf '#pragma once\n' > "$root/src/skin/surface.h"
  printf '#pragma once\n#include "skin/surface.h"\n' > "$root/src/macro/editor.h"
  printf '#include "skin/surface.h"\n' > "$root/src/pages/page.cpp"
  printf '#include "macro/editor.h"\n#include "sim/mouse.h"\n' > "$root/src/app/main.cpp"
  printf '#include "sim/mouse.h"\n' > "$root/src/cli/main.cpp"
  printf '#include "app/main.cpp"\n' > "$root/tools/tool.cpp"
  printf '#include "pages/page.cpp"\n' > "$root/tests/page_test.cpp"
}

# The manifest of a build of the clean tree: the device library links model.
clean_manifest() {
  printf 'library\tvermio_model\nsource\tvermio_model\tsrc/model/record.cpp\n'
  printf 'library\tvermio_device\nsource\tvermio_device\tsrc/device/link.cpp\n'
  printf 'link\tvermio_device\tvermio_model\n'
}

expect_pass() {
  local name=$1 root=$2 manifest=${3:-/dev/null} output
  if ! output=$("$checker" "$root" "$manifest" 2>&1); then
    echo "FAIL $name: the check failed on a tree that keeps the rules:"
    echo "$output"
    failed=1
  fi
}

expect_failure() {
  local name=$1 root=$2 message=$3 manifest=${4:-/dev/null} output status
  output=$("$checker" "$root" "$manifest" 2>&1)
  status=$?
  if [ "$status" -ne 1 ] || ! grep -qF -- "$message" <<<"$output"; then
    echo "FAIL $name: expected exit 1 and \"$message\", got exit $status:"
    echo "$output"
    failed=1
  fi
}

tree=$work/tree
manifest=$work/manifest.tsv
mkdir -p "$work"

clean_tree "$tree"
clean_manifest > "$manifest"
expect_pass "clean tree" "$tree" "$manifest"

clean_tree "$tree"
printf '#pragma once\n#include "base/bytes.h"\n#include "platform/hid/hid_controller.h"\n' \
  > "$tree/src/model/record.h"
expect_failure "model includes platform" "$tree" \
  "src/model/record.h:3: model may not include platform/hid/hid_controller.h (model sits on: base)"

clean_tree "$tree"
printf '#include "platform/hid/linux_hidraw_controller.h"\n' > "$tree/src/device/link.cpp"
expect_failure "device reaches a platform backend" "$tree" \
  "src/device/link.cpp:1: device reaches platform only through its interfaces, not platform/hid/linux_hidraw_controller.h"

clean_tree "$tree"
printf '#pragma once\n\n#include <QObject>\n' > "$tree/src/sim/mouse.h"
expect_failure "Qt below skin" "$tree" \
  "src/sim/mouse.h:3: Qt header <QObject> below skin outside the Qt platform backends"

clean_tree "$tree"
printf '#include "skin/surface.h"\n#include "macro/editor.h"\n' > "$tree/src/pages/page.cpp"
expect_failure "pages includes macro" "$tree" "src/pages/page.cpp:2: pages may not include macro/editor.h"

clean_tree "$tree"
printf '#include "skin/surface.h"\n' > "$tree/src/cli/main.cpp"
expect_failure "cli includes skin" "$tree" "src/cli/main.cpp:1: cli may not include skin/surface.h"

clean_tree "$tree"
clean_manifest | grep -v '^link' > "$manifest"
expect_failure "device does not link model" "$tree" \
  "src/device/link.cpp:2: vermio_device includes src/model/record.h of vermio_model but does not link vermio_model" \
  "$manifest"

if [ "$failed" -eq 0 ]; then
  echo "the include check passed the clean tree and caught every broken one"
fi
exit "$failed"
