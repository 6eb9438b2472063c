#!/usr/bin/env bash
# mrvtool mark: a user's vacation, the overlap refusal, and the manager's system-wide holiday in every person's
# book (none in the room's) once the System Manager's password (the installation's built-in one here) from standard
# input is proved; deleting that mark is the manager's too, and takes it from every book.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The user's live day marks as "date:flags" words.
marks() {
  "$tool" book --data "$data" "$1" appointments | python3 -c 'import json, sys
print(" ".join(r["date"] + ":" + hex(r["flags"] & 0x4040) for d in json.load(sys.stdin)["days"]
               for r in d.get("records", []) if not r["deleted"] and r["flags"] & 0x40))'
}

data=$dir/MRVDAT
d1=$(date -d "+1 day" +%F)
d2=$(date -d "+2 day" +%F)
d5=$(date -d "+5 day" +%F)
"$tool" init --data "$data" --range-start "$(date +%Y-%m)" >/dev/null || fail "init"
for n in 1 2; do "$tool" adduser --data "$data" "USER $n" >/dev/null || fail "adduser $n"; done
"$tool" adduser --data "$data" ROOM --resource >/dev/null || fail "the room"

"$tool" mark --data "$data" --user 1 --kind vacation --from "$d1" --to "$d2" --text Skiing >/dev/null ||
  fail "the vacation"
[ "$(marks 1)" = "$d1:0x40 $d2:0x40" ] || fail "user 1 holds $(marks 1)"
if "$tool" mark --data "$data" --user 1 --kind holiday --from "$d2" --to "$d2" --text Other >/dev/null 2>&1; then
  fail "an overlapping mark was saved"
fi

if echo wrong | "$tool" mark --data "$data" --system --password - --kind holiday --from "$d5" --to "$d5" \
  --text Founders >/dev/null 2>&1; then
  fail "a wrong manager password made a system-wide mark"
fi
out=$(echo VUZDEQ | "$tool" mark --data "$data" --system --password - --kind holiday --from "$d5" --to "$d5" --text Founders) ||
  fail "the system-wide mark: $out"
grep -q '"records":2' <<<"$out" || fail "the system-wide mark: $out"
[ "$(marks 2)" = "$d5:0x4040" ] || fail "user 2 holds $(marks 2)"
[ "$(marks 3)" = "" ] || fail "the room holds $(marks 3)"
mark_offset() {
  "$tool" book --data "$data" "$1" appointments --date "$2" | python3 -c 'import json, sys
print([r for d in json.load(sys.stdin)["days"] for r in d.get("records", [])
       if not r["deleted"] and r["flags"] & 0x40][0]["description_offset"])'
}
if "$tool" delete --data "$data" --user 1 --date "$d5" --offset "$(mark_offset 1 "$d5")" >/dev/null 2>&1; then
  fail "a user deleted the system-wide mark"
fi
if echo wrong | "$tool" delete --data "$data" --user 1 --date "$d5" --offset "$(mark_offset 1 "$d5")" --system \
  --password - >/dev/null 2>&1; then
  fail "a wrong manager password deleted the system-wide mark"
fi
[ "$(marks 2)" = "$d5:0x4040" ] || fail "user 2 lost the mark to a refused delete: $(marks 2)"
out=$(echo VUZDEQ | "$tool" delete --data "$data" --user 1 --date "$d5" --offset "$(mark_offset 1 "$d5")" --system \
  --password -) || fail "the manager's delete: $out"
[ "$(marks 1)" = "$d1:0x40 $d2:0x40" ] || fail "user 1 holds $(marks 1) after the delete"
[ "$(marks 2)" = "" ] || fail "user 2 holds $(marks 2) after the delete"
"$tool" check --data "$data" | grep -q '"ok":true' || fail "check"
echo ok
