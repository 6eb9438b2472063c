#!/usr/bin/env bash
# mrvtool maint and transfer: a guest replaced only when the warning is confirmed, a user's items purged with their days
# released (after his transfer file was written), and a user not in use refused by the skew, with the data directory checked after each run.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
check() { [ "$("$tool" check --data "$data" | grep -c '"ok":true')" = 1 ] || fail "check after $1"; }

data=$dir/MRVDAT
today=$(date +%F)
day=$(date -d tomorrow +%F)
"$tool" init --data "$data" --range-start "$(date +%Y-%m)" >/dev/null || fail "init"
for n in 1 2 3 4; do "$tool" adduser --data "$data" "USER $n" >/dev/null || fail "adduser $n"; done
"$tool" save --data "$data" --owner 1 --date "$day" --time 10:00 --quarters 4 --text Review --guests 2,3 >/dev/null

walk=(--user 1 --from "$today" --to 2099-12-31)
[ "$("$tool" maint --data "$data" replace-guest 2 4 "${walk[@]}" 2>/dev/null)" = '{"run":"replace-guest","changed":0}' ] ||
  fail "a replacement without the confirmation"
[ "$("$tool" maint --data "$data" replace-guest 2 4 "${walk[@]}" --confirm 2>/dev/null)" = \
  '{"run":"replace-guest","changed":1}' ] || fail "the confirmed replacement"
check replace-guest

transfer=$("$tool" transfer --data "$data" 1 --from "$today" --to 2099-12-31) || fail "transfer"
grep -q '"bytes":' <<<"$transfer" || fail "transfer: $transfer"
[ "$(grep -o '"bytes":[0-9]*' <<<"$transfer" | cut -d: -f2)" -gt 128 ] || fail "the transfer file holds no item"

"$tool" maint --data "$data" purge 1 --from "$today" --release >/dev/null || fail "purge"
grep -q '"days": \[\]' <<<"$("$tool" book --data "$data" 1 appointments)" || fail "the purged book still has days"
check purge

if "$tool" maint --data "$data" skew 9 --date "$day" --days 1 >/dev/null; then fail "a skew of no user"; fi
echo ok
