#!/usr/bin/env bash
# Two post offices set up as a user would (mrvtool wan config and link), mail carried between them by wanmove and
# taken in by the gateway scan; both sides checked after every step. Two owners of NORTH invite one person of
# SOUTH on one day and both invitations arrive; one is cancelled and the other kept; a text-mail answer through
# the gateway scan is applied, a forged one refused into BAD.
set -euo pipefail
tool=$1
programs=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

north=$dir/C/NORTH
south=$dir/C/SOUTH
day=2025-03-12
checked() {
  for office in "$north" "$south"; do
    "$tool" check --data "$office" > /dev/null || fail "check $(basename "$office") after $1: $("$tool" check --data "$office")"
  done
}
# The records of a user's day that are live: "start flags" per line.
day_of() {
  "$tool" book --data "$1" "$2" appointments --date "$day" | python3 -c 'import json, sys
for d in json.load(sys.stdin)["days"]:
    for r in d.get("records", []):
        if not r["deleted"]:
            print(r["start"], r["flags"], r["owner"], r["accepted_or_note_length"], r["description_offset"])'
}
json_field() { python3 -c "import json, sys; print(json.load(sys.stdin)$1)"; }
carry() {
  "$programs/vpchost" --headless --drive "C=$dir/C" --drive "T=$dir/T" --env 'PATH=T:\' --run wanmove \
    < /dev/null > "$dir/wanmove.out" || fail "wanmove: $(cat "$dir/wanmove.out")"
}

mkdir -p "$dir/C"
for office in "$north" "$south"; do "$tool" init --data "$office" --range-start 2025-03 > /dev/null; done
"$tool" adduser --data "$north" "Anna Berg" > /dev/null
"$tool" adduser --data "$north" "Carl Dahl" > /dev/null
"$tool" adduser --data "$south" "Jan Holm" > /dev/null
"$tool" adduser --data "$south" "Karin Ek" > /dev/null
"$tool" wan config --data "$north" --server NORTH --gateway north --time 1 > /dev/null
"$tool" wan config --data "$south" --server SOUTH --gateway SOUTH --msg "Answer with RSVP:Y or RSVP:N" > /dev/null
"$tool" wan link --data "$south" --peer "$north" > /dev/null
link=$("$tool" wan link --data "$north" --peer "$south")
jan=$(json_field '["remote"][0]["id"]' <<<"$link")
status=$("$tool" wan status --data "$north")
[ "$(json_field '["gateway"]' <<<"$status")" = NORTH ] || fail "status: $status"
[ "$(json_field '["peers"]' <<<"$status")" = "['SOUTH']" ] || fail "peers: $status"
[ "$(json_field '["remote"][0]["name"]' <<<"$status")" = "Jan Holm" ] || fail "remote: $status"
[ "$(json_field '["time_zone"]' <<<"$status")" = 1 ] || fail "zone: $status"
for d in IN IN/BAD OUT/SOUTH BAD AVAIL/IN AVAIL/OUT; do [ -d "$north/$d" ] || fail "NORTH has no $d"; done
mkdir -p "$dir/T"
cp "$programs/wanmove" "$dir/T/wanmove"  # a link on a drive is refused
printf 'NORTH:C:\\NORTH\\\r\nSOUTH:C:\\SOUTH\\\r\n' > "$dir/T/WANMOVE.DAT"
checked "the set-up"

# Anna and Carl each invite Jan; their items stand at the same offset of their own texts.
anna=$("$tool" save --data "$north" --owner 1 --date "$day" --time 10:00 --quarters 4 --guests "d$jan" --text Planning)
carl=$("$tool" save --data "$north" --owner 2 --date "$day" --time 14:00 --quarters 2 --guests "d$jan" --text Budget)
[ "$(json_field '["offset"]' <<<"$anna")" = "$(json_field '["offset"]' <<<"$carl")" ] || fail "offsets differ"
[ "$("$tool" wan status --data "$north" | json_field '["waiting"]["OUT\\SOUTH"]')" = 2 ] || fail "not in the outbox"
checked "the invitations"
carry
grep -q ">Done" "$dir/wanmove.out" || fail "nothing moved: $(cat "$dir/wanmove.out")"
[ "$("$tool" wan status --data "$south" | json_field '["waiting"]["IN"]')" = 2 ] || fail "not delivered"
scan=$("$tool" wan scan --data "$south" --user 2)
[ "$scan" = '{"taken":2,"refused":0}' ] || fail "scan: $scan"
# NORTH is an hour ahead: 10:00 and 14:00 there are 09:00 and 13:00 here.
copies=$(day_of "$south" 1)
[ "$(cut -d' ' -f1 <<<"$copies" | sort | tr '\n' ' ')" = "09:00 13:00 " ] || fail "Jan's day: $copies"
checked "the delivery"

# Carl withdraws his meeting: Jan gets its notice in place of the copy, and keeps Anna's.
"$tool" remove --data "$north" --user 2 --date "$day" --offset "$(json_field '["offset"]' <<<"$carl")" --owner 2
carry
"$tool" wan scan --data "$south" --user 2 > /dev/null
copies=$(day_of "$south" 1)
grep -q '^09:00 ' <<<"$copies" || fail "Anna's meeting went: $copies"
[ "$(grep -c '^13:00 ' <<<"$copies")" = 1 ] || fail "Carl's: $copies"
notice=$(grep '^13:00 ' <<<"$copies" | cut -d' ' -f2)
(( notice & 0x2000 )) || fail "no notice for Carl's meeting: $copies"
checked "the cancellation"

# Jan answers Anna by text mail; the gateway scan of NORTH applies it. A reply of the same tag from another
# sender is refused into BAD.
offset=$(json_field '["offset"]' <<<"$anna")
tag=$(printf 'MarovaneID:%08xU00010000I07e9030cT%08x' "$offset" "$jan")
reply() { printf '\x80\x00FROM:%s\nTO:NORTH\nSUBJECT:RE: Planning\nTEXT:0040\nGladly\r\n%s\r\n\r\nRSVP:%s\r\n' "$1" "$tag" "$2"; }
reply mallory@example.org N > "$north/IN/FORGED.000"
[ "$("$tool" wan scan --data "$north" --user 2)" = '{"taken":1,"refused":1}' ] || fail "the forged reply was taken"
grep -q "FORGED.000: the reply's sender mallory@example.org is not the guest Jan Holm" "$north/IN/BAD/BAD.LOG" ||
  fail "log: $(cat "$north/IN/BAD/BAD.LOG")"
[ "$(day_of "$north" 1 | cut -d' ' -f4)" = 0 ] || fail "the forged reply counted"
reply SOUTH Y > "$north/IN/REPLY.000"
[ "$("$tool" wan scan --data "$north" --user 2)" = '{"taken":1,"refused":0}' ] || fail "the reply was not taken"
[ "$(day_of "$north" 1 | cut -d' ' -f4)" = 1 ] || fail "Anna's acceptance count: $(day_of "$north" 1)"
checked "the answers"
echo ok
