#!/usr/bin/env bash
# mrvtool answer: guests of a group appointment accept and decline their copies; the copy's answer, its status
# letter and the originator's counters follow, and the data directory checks clean after every answer. A user
# without a copy, or the owner himself, is refused.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
clean() {
  local out
  out=$("$tool" check --data "$data") || fail "check after $1: $out"
  grep -q '"ok":true' <<<"$out" && grep -q '"warnings":\[\]' <<<"$out" || fail "check after $1: $out"
}
field() { grep -o "\"$1\":[0-9]*" <<<"$2" | cut -d: -f2; }
answer() { "$tool" answer --data "$data" --user "$1" --date "$day" --owner 1 --offset "$offset" "$2"; }
expect() { grep -q "$2" <<<"$1" || fail "$3: $1"; }

data=$dir/MRVDAT
day=$(date -d tomorrow +%F)
"$tool" init --data "$data" --range-start "$(date +%Y-%m)" >/dev/null || fail "init"
for n in 1 2 3 4; do "$tool" adduser --data "$data" "USER $n" >/dev/null || fail "adduser $n"; done
saved=$("$tool" save --data "$data" --owner 1 --date "$day" --time 10:00 --quarters 4 --text Review --guests 2,3)
offset=$(field offset "$saved")
[ -n "$offset" ] || fail "save: $saved"

out=$(answer 2 accept) || fail "accept: $out"
expect "$out" '"copy":{"accepted":true,"declined":false,"status":"Y"}' "the accepted copy"
expect "$out" '"originator":{"accepted":1,"declined":0,"resources_declined":0,"status":"\*"}' "one of two answered"
clean "the acceptance"

out=$(answer 3 decline) || fail "decline: $out"
expect "$out" '"copy":{"accepted":false,"declined":true,"status":"N"}' "the declined copy"
expect "$out" '"originator":{"accepted":1,"declined":1,"resources_declined":0,"status":"P"}' "one declined"
clean "the refusal"

out=$(answer 3 accept) || fail "accept after decline: $out"
expect "$out" '"originator":{"accepted":2,"declined":0,"resources_declined":0,"status":"Y"}' "both accepted"
out=$(answer 3 accept) || fail "accept again: $out"
expect "$out" '"originator":{"accepted":2,' "an answer that stands is counted once"
clean "the answers"

if answer 4 accept >/dev/null 2>&1; then fail "a user without a copy answered"; fi
if answer 1 accept >/dev/null 2>&1; then fail "the owner answered his own item"; fi
if "$tool" answer --data "$data" --user 2 --date "$day" --owner 1 --offset "$offset" maybe >/dev/null 2>&1; then
  fail "an answer other than accept or decline"
fi
echo ok
