#!/usr/bin/env bash
# Each program's manual page against its --help: every option the help lists
# is in the page and every option the page names is in the help; the same for
# vermio-mousectl's commands; and the page's header carries the program's
# version. The pages are read as man shows them, rendered by groff.
#
# Usage: man_pages_match_help.sh BIN_DIR MAN_DIR
set -euo pipefail
bin=$1
man=$2
failures=0

render() { groff -man -Tascii -rLL=300n -rHY=0 -P-cbou "$1"; }
# Options as a reader sees them, "-v", "--home", "--sim-log": a dash after a
# blank, a bracket, a parenthesis, a comma or a bar, then a letter.
options() { grep -oE '(^|[][[:space:]|(,])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[^-]+//' | sort -u; }
# Commands: the first word of each line of the help's "Commands:" block, and
# each tag (indented by seven columns) of the page's COMMANDS section.
help_commands() { awk '/^Commands:/ { on = 1; next } /^[^ ]/ { on = 0 } on && /^  [a-z]/ { print $1 }' | sort -u; }
page_commands() { awk '/^COMMANDS$/ { on = 1; next } /^[A-Z]/ { on = 0 } on && /^       [a-z]/ { print $1 }' | sort -u; }

# compare PROGRAM WHAT HELP_LIST PAGE_LIST
compare() {
  local only_help only_page
  only_help=$(comm -23 <(printf '%s\n' "$3") <(printf '%s\n' "$4") | xargs)
  only_page=$(comm -13 <(printf '%s\n' "$3") <(printf '%s\n' "$4") | xargs)
  if [ -n "$only_help" ]; then
    echo "FAIL: $1: $2 in --help but not in $1.1: $only_help" >&2
    failures=$((failures + 1))
  fi
  if [ -n "$only_page" ]; then
    echo "FAIL: $1: $2 in $1.1 but not in --help: $only_page" >&2
    failures=$((failures + 1))
  fi
}

checked=0
for page in "$man"/*.1; do
  program=$(basename "$page" .1)
  [ -x "$bin/$program" ] || { echo "FAIL: $page has no program $bin/$program" >&2; failures=$((failures + 1)); continue; }
  help=$("$bin/$program" --help)
  text=$(render "$page")
  [ -n "$(options <<<"$help")" ] || { echo "FAIL: $program --help lists no options" >&2; failures=$((failures + 1)); }
  compare "$program" options "$(options <<<"$help")" "$(options <<<"$text")"
  compare "$program" commands "$(help_commands <<<"$help")" "$(page_commands <<<"$text")"
  # .TH NAME SECTION DATE SOURCE: the source is "PROGRAM VERSION", as --version prints it.
  version=$("$bin/$program" --version)
  grep -q "^\.TH [^ ]* 1 \"[^\"]*\" \"$version\"" "$page" \
    || { echo "FAIL: $page does not name \"$version\" in its header" >&2; failures=$((failures + 1)); }
  checked=$((checked + 1))
done
[ "$checked" -eq 3 ] || { echo "FAIL: expected the pages of 3 programs, found $checked" >&2; exit 1; }
[ "$failures" -eq 0 ] || exit 1
echo "$checked manual pages match their programs' --help"
