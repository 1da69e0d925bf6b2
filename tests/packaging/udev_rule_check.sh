#!/usr/bin/env bash
# The udev rules: the shipped one (packaging/udev) and the group-based one
# README gives for systems without a login manager. With a udev whose udevadm
# has "verify", that checks the shipped file; udev's own parser is the
# authority. Without it (udev before 253), each rule line is read here: every
# key is one udev knows in the form KEY[{ATTR}]OP"VALUE" with an operator its
# kind allows, the device is matched by the hidraw subsystem and the vendor
# and product of the settings template in udev's spelling (four lower-case hex
# digits), and access is granted (the shipped rule by the uaccess tag, the
# group rule by mode and group).
#
# Usage: udev_rule_check.sh RULES_FILE README CONFIG_SET_INI
set -euo pipefail
rules=$1
readme=$2
template=$3
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

vid=$(sed -n 's/^VID=\([0-9A-Fa-f]*\).*/\1/p' "$template" | tr 'A-F' 'a-f')
pid=$(sed -n 's/^PID=\([0-9A-Fa-f]*\).*/\1/p' "$template" | tr 'A-F' 'a-f')
[ ${#vid} -eq 4 ] && [ ${#pid} -eq 4 ] || fail "$template has no four-digit VID and PID"

if command -v udevadm >/dev/null && udevadm verify --help >/dev/null 2>&1; then
  udevadm verify --resolve-names=never "$rules" || fail "udevadm verify rejects $rules"
fi

# check_rule WHERE LINE KIND: KIND is "uaccess" or "group".
check_rule() {
  local where=$1 line=$2 kind=$3
  local rest=$line token key op value
  local -A seen=()
  while [ -n "$rest" ]; do
    token=${rest%%, *}
    if [ "$token" = "$rest" ]; then rest=""; else rest=${rest#*, }; fi
    if [[ ! $token =~ ^([A-Z]+(\{[A-Za-z]+\})?)(==|!=|\+=|=)\"([^\"]*)\"$ ]]; then
      fail "$where: '$token' is not KEY{ATTR}OP\"VALUE\""
      continue
    fi
    key=${BASH_REMATCH[1]} op=${BASH_REMATCH[3]} value=${BASH_REMATCH[4]}
    case "$key" in
      SUBSYSTEM|ATTRS\{idVendor\}|ATTRS\{idProduct\})
        [ "$op" = "==" ] || fail "$where: $key matches with ==, not $op" ;;
      TAG) [ "$op" = "+=" ] || fail "$where: TAG is added to with +=, not $op" ;;
      MODE|GROUP) [ "$op" = "=" ] || fail "$where: $key is assigned with =, not $op" ;;
      *) fail "$where: unexpected key $key" ;;
    esac
    seen[$key]=$value
  done
  [ "${seen[SUBSYSTEM]:-}" = "hidraw" ] || fail "$where: does not match SUBSYSTEM==\"hidraw\""
  [ "${seen[ATTRS{idVendor}]:-}" = "$vid" ] || fail "$where: idVendor is not \"$vid\""
  [ "${seen[ATTRS{idProduct}]:-}" = "$pid" ] || fail "$where: idProduct is not \"$pid\""
  if [ "$kind" = uaccess ]; then
    [ "${seen[TAG]:-}" = "uaccess" ] || fail "$where: no TAG+=\"uaccess\""
  else
    [[ ${seen[MODE]:-} =~ ^0[0-7]{3}$ ]] || fail "$where: MODE is not an octal mode"
    [ -n "${seen[GROUP]:-}" ] || fail "$where: no GROUP"
  fi
}

count=0
while IFS= read -r line; do
  case "$line" in ''|'#'*) continue ;; esac
  count=$((count + 1))
  check_rule "$rules" "$line" uaccess
done <"$rules"
[ "$count" -eq 1 ] || fail "$rules holds $count rules, not 1"

group_rules=$(grep -E '^SUBSYSTEM=="hidraw".*GROUP=' "$readme" || true)
[ -n "$group_rules" ] || fail "$readme gives no group-based rule"
while IFS= read -r line; do
  [ -n "$line" ] && check_rule "$readme" "$line" group
done <<<"$group_rules"

# The checks fail on a broken rule: a wrong product and a misspelt operator.
if [ -z "${UDEV_RULE_CHECK_SELF:-}" ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  for broken in 's/5234/5235/' 's/TAG+=/TAG=/' 's/ATTRS{idVendor}==/ATTRS{idVendor}=/'; do
    sed "$broken" "$rules" >"$tmp/broken.rules"
    if UDEV_RULE_CHECK_SELF=1 "$0" "$tmp/broken.rules" "$readme" "$template" 2>/dev/null; then
      fail "a rule changed by $broken passed"
    fi
  done
fi

[ "$failures" -eq 0 ] || exit 1
echo "udev rules checked"
