#!/usr/bin/env bash
# Checks the #include lines of the tree against its layering.
#
#   scripts/check-includes.sh ROOT [MANIFEST]
#
# ROOT is a source tree (the folder holding src/). Every #include of src/ is
# checked against the direction of the layers:
#
#   base <- model <- platform, device, sim <- session <- skin <- pages, macro, switching <- app
#
# cli sits beside app on session, device, sim, platform, model and base; diag
# is a Qt window leaf that only app uses; tools/ and tests/ may use anything.
# device, sim and session reach platform only through its interfaces (listed
# below), and nothing below skin includes Qt except the Qt platform backends
# (listed below).
#
# MANIFEST, written by the build (scripts/include-manifest.cmake), lists each
# target's files and the libraries it links. With it, every file of every
# target (src/, tools/, tests/, fuzz/, bench/) is also checked for includes of
# another library's headers that its target does not link itself: a target
# declares every library whose headers it includes, also where another
# library would bring them along.
#
# Prints one line per include against a rule, "FILE:LINE: ...", and exits 1
# when there is one.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 ROOT [MANIFEST]" >&2
  exit 2
fi
root=$1
manifest=$(realpath "${2:-/dev/null}")
if [ ! -d "$root/src" ]; then
  echo "$0: $root has no src folder" >&2
  exit 2
fi

# Which folders of src/ each folder may include (besides itself).
read -r -d '' layers <<'EOF' || true
base
model      base
platform   base model
device     base model platform
sim        base model platform
session    base model platform device sim
skin       base model platform device sim session
pages      base model platform device sim session skin
macro      base model platform device sim session skin
switching  base model platform device sim session skin
diag       base model
app        base model platform device sim session skin pages macro switching diag
cli        base model platform device sim session
EOF

# The platform headers device, sim and session may include.
read -r -d '' platform_interfaces <<'EOF' || true
platform/hid/hid_controller.h
platform/pointer/pointer_settings.h
EOF

# Folders without Qt, and the Qt platform backends among them (a path prefix
# each): the single-instance lock and socket, the window and process
# watchers, the Qt key hook, the file dialog, the dialogs' hints to the
# window system (which need Qt's native Wayland handles), the KDE pointer settings,
# KWin's input devices and the desktop notifications, which talk D-Bus through
# Qt, and sway's pointer settings, whose IPC answers in JSON that Qt reads.
no_qt_folders="base model platform device sim session cli"
read -r -d '' qt_backends <<'EOF' || true
platform/instance/
platform/shell/
platform/keyboard/qt/
platform/dialogs/
platform/window/
platform/pointer/kde_pointer_settings.cpp
platform/notify/freedesktop_notifier.cpp
platform/pointer/kwin_input_devices.cpp
platform/pointer/sway_pointer_settings.cpp
EOF

cd "$root"
files=$(mktemp)
trap 'rm -f "$files"' EXIT
folders=()
for folder in src tools tests fuzz bench; do
  [ -d "$folder" ] && folders+=("$folder")
done
find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort > "$files"

# Inputs in order: the rule tables, the file list, the manifest, then every
# source file.
# shellcheck disable=SC2046
awk -v layers="$layers" -v interfaces="$platform_interfaces" \
    -v noqt="$no_qt_folders" -v qtbackends="$qt_backends" \
    -v fileList="$files" -v manifest="$manifest" '
function dirname(path) {
  return sub(/\/[^\/]*$/, "", path) ? path : "."
}
function stem(path) {
  sub(/\.[^.\/]*$/, "", path)
  return path
}
# The file an include names, as a path from the root: next to the including
# file first, then below src/ and tests/ (the include roots); "" when none.
function resolve(from, name) {
  if ((dirname(from) "/" name) in exists) return dirname(from) "/" name
  if (("src/" name) in exists) return "src/" name
  if (("tests/" name) in exists) return "tests/" name
  return ""
}
function folderOf(srcPath) {
  sub(/^src\//, "", srcPath)
  sub(/\/.*$/, "", srcPath)
  return srcPath
}
function report(where, text) {
  print where ": " text
  failures++
}
function startsWithAny(path, prefixes,    n, list, i) {
  n = split(prefixes, list, "\n")
  for (i = 1; i <= n; i++) {
    if (list[i] != "" && index(path, list[i]) == 1) return 1
  }
  return 0
}
# The target whose header path is: the target that lists it, else the one
# that compiles the .cpp of the same name, else the one that compiles the
# .cpp files of its folder; "" when there is none or more than one.
function ownerOf(path,    s, d) {
  if (path in listedBy) return listedBy[path]
  s = stem(path)
  if ((s ".cpp") in listedBy) return listedBy[s ".cpp"]
  d = dirname(path)
  if (d in folderOwner && folderOwner[d] != "*") return folderOwner[d]
  return ""
}
# The same, only when that target is a library: the headers of a program or
# a test program are its own business.
function libraryOf(path,    owner) {
  owner = ownerOf(path)
  return owner in isLibrary ? owner : ""
}
function checkDirection(file, line, name, resolved,    from, to, path) {
  from = folderOf(file)
  if (!(from in allowed)) return
  # An include that names no file here and no folder is left to the compiler.
  if (resolved == "" && index(name, "/") == 0) return
  path = resolved != "" ? resolved : "src/" name
  if (index(path, "src/") != 1) return
  to = folderOf(path)
  sub(/^src\//, "", path)
  if (to == from) return
  if (!((from SUBSEP to) in may)) {
    report(file ":" line, from " may not include " path " (" from " sits on: " allowed[from] ")")
  } else if (to == "platform" && (from == "device" || from == "sim" || from == "session") &&
             !(path in platformInterface)) {
    report(file ":" line, from " reaches platform only through its interfaces, not " path)
  }
}
function checkQt(file, line, name,    rel) {
  rel = file
  sub(/^src\//, "", rel)
  if (!(folderOf(file) in noQtFolder) || startsWithAny(rel, qtbackends)) return
  report(file ":" line, "Qt header <" name "> below skin outside the Qt platform backends")
}
function checkLink(file, line, resolved,    n, i, target, lib, list) {
  if (resolved == "" || !(resolved in exists)) return
  lib = libraryOf(resolved)
  if (lib == "") return
  n = split(targetsOf[file], list, " ")
  for (i = 1; i <= n; i++) {
    target = list[i]
    if (target != "" && target != lib && !((target SUBSEP lib) in links)) {
      report(file ":" line, target " includes " resolved " of " lib " but does not link " lib)
    }
  }
}
BEGIN {
  n = split(layers, rows, "\n")
  for (i = 1; i <= n; i++) {
    m = split(rows[i], cells, /[ \t]+/)
    if (m == 0) continue
    allowed[cells[1]] = ""
    for (j = 2; j <= m; j++) {
      may[cells[1], cells[j]] = 1
      allowed[cells[1]] = allowed[cells[1]] (j > 2 ? " " : "") cells[j]
    }
    if (m == 1) allowed[cells[1]] = "nothing"
  }
  n = split(interfaces, rows, "\n")
  for (i = 1; i <= n; i++) if (rows[i] != "") platformInterface[rows[i]] = 1
  n = split(noqt, rows, " ")
  for (i = 1; i <= n; i++) noQtFolder[rows[i]] = 1
  failures = 0
}
FILENAME == fileList { exists[$0] = 1; next }
FILENAME == manifest {
  split($0, f, "\t")
  if (f[1] == "source") {
    # (Each owner is worked out before the assignment: an awk may create the
    # element on the left before it evaluates the right.)
    owner = (f[3] in listedBy && listedBy[f[3]] != f[2]) ? "" : f[2]
    listedBy[f[3]] = owner
    targetsOf[f[3]] = targetsOf[f[3]] " " f[2]
    if (f[3] ~ /\.cpp$/) {
      d = dirname(f[3])
      owner = (d in folderOwner && folderOwner[d] != f[2]) ? "*" : f[2]
      folderOwner[d] = owner
    }
  } else if (f[1] == "library") {
    isLibrary[f[2]] = 1
  } else if (f[1] == "link") {
    links[f[2], f[3]] = 1
  }
  next
}
FNR == 1 && !(FILENAME in targetsOf) {
  # A header no target lists: it belongs to the library that owns it.
  owner = ownerOf(FILENAME)
  if (owner != "") targetsOf[FILENAME] = owner
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
  name = $0
  sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", name)
  sub(/".*$/, "", name)
  resolved = resolve(FILENAME, name)
  if (index(FILENAME, "src/") == 1) checkDirection(FILENAME, FNR, name, resolved)
  checkLink(FILENAME, FNR, resolved)
  next
}
/^[ \t]*#[ \t]*include[ \t]*<Q/ {
  name = $0
  sub(/^[ \t]*#[ \t]*include[ \t]*</, "", name)
  sub(/>.*$/, "", name)
  if (index(FILENAME, "src/") == 1) checkQt(FILENAME, FNR, name)
}
END {
  if (failures > 0) {
    print failures " include(s) against the rules of scripts/check-includes.sh"
    exit 1
  }
}
' "$files" "$manifest" $(cat "$files")
