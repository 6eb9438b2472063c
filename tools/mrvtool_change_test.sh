#!/usr/bin/env bash
# mrvtool change and the identity of remove: a group appointment saved, changed (time, text, a guest added and
# one taken off), one guest dropping his copy and the owner's removal, with the data directory checked clean
# (no fault, no warning) after every step; a remove that names no single item is refused.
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
# The live items of a user's day, notices left out.
slots() {
  "$tool" book --data "$data" "$1" appointments --date "$day" |
    python3 -c 'import json, sys
print(sum(1 for d in json.load(sys.stdin)["days"] for r in d.get("records", [])
          if not r["deleted"] and not r["flags"] & 0x2000))'
}
notices() {
  "$tool" book --data "$data" "$1" appointments --date "$day" |
    python3 -c 'import json, sys
print(sum(1 for d in json.load(sys.stdin)["days"] for r in d.get("records", []) if not r["deleted"] and r["flags"] & 0x2000))'
}

data=$dir/MRVDAT
day=$(date -d tomorrow +%F)
"$tool" init --data "$data" --range-start "$(date +%Y-%m)" >/dev/null || fail "init"
for n in 1 2 3 4 5; do "$tool" adduser --data "$data" "USER $n" >/dev/null || fail "adduser $n"; done
clean "the users"

saved=$("$tool" save --data "$data" --owner 1 --date "$day" --time 10:00 --quarters 4 --text Review --guests 2,3,4)
offset=$(field offset "$saved")
[ -n "$offset" ] || fail "save: $saved"
clean "the save"

if "$tool" change --data "$data" --user 2 --date "$day" --offset "$offset" --text Other 2>/dev/null; then
  fail "a guest changed the owner's item"
fi
changed=$("$tool" change --data "$data" --user 1 --date "$day" --offset "$offset" --time 11:00 --text "Review, room 2" \
  --guests 2,3,5) || fail "change: $changed"
new_offset=$(field offset "$changed")
[ -n "$new_offset" ] && [ "$new_offset" != "$offset" ] || fail "the change kept its old text block: $changed"
clean "the change"
book=$("$tool" book --data "$data" 5 appointments --date "$day")
grep -q '"start": "11:00"' <<<"$book" || fail "the added guest has no copy at 11:00: $book"
[ "$(slots 4)" = 0 ] && [ "$(notices 4)" = 1 ] || fail "the guest taken off has no notice in place of his copy"
[ "$(slots 2)" = 1 ] && [ "$(slots 3)" = 1 ] || fail "a kept guest lost his copy"
"$tool" book --data "$data" 2 appointments --date "$day" | grep -q '"start": "11:00"' || fail "a kept copy kept the old time"

"$tool" remove --data "$data" --user 2 --date "$day" --offset "$new_offset" --owner 1 || fail "the guest's removal"
[ "$(slots 2)" = 0 ] || fail "the guest's copy is still there"
clean "the guest's removal"

"$tool" remove --data "$data" --user 1 --date "$day" --offset "$new_offset" --owner 1 || fail "the owner's removal"
for n in 1 3 5; do [ "$(slots $n)" = 0 ] || fail "user $n keeps a live copy"; done
clean "the owner's removal"
if "$tool" remove --data "$data" --user 1 --date "$day" --offset "$new_offset" 2>/dev/null; then
  fail "a removed item was found again"
fi

# Offsets are counted per owner: two owners' items of one offset in one guest's day are told apart by the owner,
# and a remove that does not say which is refused. Two new owners, whose heaps hold nothing yet (the removals
# above left notices in the others').
for n in 6 7; do "$tool" adduser --data "$data" "USER $n" >/dev/null || fail "adduser $n"; done
a=$("$tool" save --data "$data" --owner 6 --date "$day" --time 9:00 --quarters 2 --text One --guests 3)
b=$("$tool" save --data "$data" --owner 7 --date "$day" --time 14:00 --quarters 2 --text Two --guests 3)
[ "$(field offset "$a")" = "$(field offset "$b")" ] || fail "the two owners' first texts differ in offset: $a $b"
if "$tool" remove --data "$data" --user 3 --date "$day" --offset "$(field offset "$a")" 2>/dev/null; then
  fail "an ambiguous remove went through"
fi
[ "$(slots 3)" = 2 ] || fail "the refused remove changed the guest's day"
"$tool" remove --data "$data" --user 3 --date "$day" --offset "$(field offset "$b")" --owner 7 || fail "remove by owner"
"$tool" book --data "$data" 3 appointments --date "$day" | grep -q '"start": "09:00"' || fail "the wrong copy went"
[ "$(slots 3)" = 1 ] || fail "remove by owner took more than one copy"
if "$tool" remove --data "$data" --user 3 --date "$day" --offset "$(field offset "$a")" --owner 6 --serial 999 \
  2>/dev/null; then
  fail "a remove with the wrong serial went through"
fi
clean "the removal by owner"
echo ok
