#!/usr/bin/env bash
# mrvtool delete: a guest deletes his copy of a five-day series and the later ones (--series), the owner one copy
# alone; the other books keep theirs, the other guest finds a notice, and the data directory checks clean.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
clean() {
  local out
  out=$("$tool" check --data "$data") || fail "check after $1: $out"
  grep -q '"ok":true' <<<"$out" || fail "check after $1: $out"
}
# The days (as a string of 0 and 1, from the first day on) on which the user holds a live copy of owner 1's item.
held() {
  "$tool" book --data "$data" "$1" appointments | python3 -c 'import json, sys
days = sys.argv[1:]
held = {r["date"] for d in json.load(sys.stdin)["days"] for r in d.get("records", [])
        if not r["deleted"] and r["owner"] == 1 and not r["flags"] & 0x2000}
print("".join("1" if day in held else "0" for day in days))' "${days[@]}"
}
notices() {
  "$tool" book --data "$data" "$1" appointments | python3 -c 'import json, sys
print(sum(1 for d in json.load(sys.stdin)["days"] for r in d.get("records", []) if not r["deleted"] and r["flags"] & 0x2000))'
}
# The description offset of the user's copy on the day.
offset_on() {
  "$tool" book --data "$data" "$1" appointments --date "$2" | python3 -c 'import json, sys
print([r for d in json.load(sys.stdin)["days"] for r in d.get("records", [])
       if not r["deleted"] and r["owner"] == 1][0]["description_offset"])'
}

data=$dir/MRVDAT
days=()
for n in 1 2 3 4 5; do days+=("$(date -d "+$n day" +%F)"); done
"$tool" init --data "$data" --range-start "$(date +%Y-%m)" >/dev/null || fail "init"
for n in 1 2 3; do "$tool" adduser --data "$data" "USER $n" >/dev/null || fail "adduser $n"; done
"$tool" save --data "$data" --owner 1 --date "${days[0]}" --time 10:00 --quarters 4 --text Planning --guests 2,3 \
  --repeat 1,1,0,0,4,1,1 >/dev/null || fail "the series"
for user in 1 2 3; do [ "$(held $user)" = 11111 ] || fail "user $user holds $(held $user) after the save"; done

out=$("$tool" delete --data "$data" --user 2 --date "${days[2]}" --offset "$(offset_on 2 "${days[2]}")" --series) ||
  fail "the guest's delete"
[ "$out" = '{"result":2}' ] || fail "the guest's delete: $out"
[ "$(held 2)" = 11000 ] || fail "the guest holds $(held 2)"
[ "$(held 1)" = 11111 ] && [ "$(held 3)" = 11111 ] || fail "the others lost copies: $(held 1) $(held 3)"
clean "the guest's delete"

out=$("$tool" delete --data "$data" --user 1 --date "${days[3]}" --offset "$(offset_on 1 "${days[3]}")") ||
  fail "the owner's delete"
[ "$out" = '{"result":1}' ] || fail "the owner's delete: $out"
[ "$(held 1)" = 11101 ] && [ "$(held 3)" = 11101 ] || fail "after the owner's delete: $(held 1) $(held 3)"
[ "$(notices 3)" = 1 ] || fail "the other guest has $(notices 3) notices"
clean "the owner's delete"

if "$tool" delete --data "$data" --user 1 --date "${days[3]}" --offset 1 2>/dev/null; then
  fail "a delete that names no item went through"
fi
echo ok
