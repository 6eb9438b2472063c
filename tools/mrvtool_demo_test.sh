#!/usr/bin/env bash
# mrvtool demo makes the demo data directory: its people and rooms, a group and a pool, this week's appointments
# with guests in every guest's book, tasks and e-notes, and every checker finds it sound.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

data=$dir/demo
out=$("$tool" demo "$data")
grep -q '"people":\["Anna Berg","Carl Dahl","Eva Fisk","Hugo Lind","Ines Moor"\]' <<<"$out" || fail "demo: $out"
week=$(sed -E 's/.*"week":"([0-9-]+)".*/\1/' <<<"$out")

users=$("$tool" users --data "$data")
[ "$(grep -o '"number"' <<<"$users" | wc -l)" -eq 7 ] || fail "users: $users"
[ "$(grep -o '"resource":true' <<<"$users" | wc -l)" -eq 2 ] || fail "resources: $users"

check=$("$tool" check --data "$data")
grep -q '"faults":\[\]' <<<"$check" || fail "check: $check"

# Monday's planning is in the owner's book and in every guest's, the room's included.
for user in 1 2 3 6; do
  grep -q '"description_length": 15' <<<"$("$tool" book --data "$data" $user appointments --date "$week")" ||
    fail "the planning is not in the book of user $user"
done
# Anna's today: four appointments, the one she declined (flags 0xA2: guests, declined) and the one for her
# information only (second flags 0x04); tomorrow her holiday.
today=$(sed -E 's/.*"today":"([0-9-]+)".*/\1/' <<<"$out")
holiday=$(sed -E 's/.*"holiday":"([0-9-]+)".*/\1/' <<<"$out")
book=$("$tool" book --data "$data" 1 appointments --date "$today")
[ "$(grep -c '"description_length"' <<<"$book")" -ge 4 ] || fail "Anna's day: $book"
grep -q '"flags": 162,' <<<"$book" || fail "no declined invitation"
grep -q '"flags2": 4,' <<<"$book" || fail "no copy for her information"
grep -q '"mark_kind": 1,' <<<"$("$tool" book --data "$data" 1 appointments --date "$holiday")" || fail "no holiday"
grep -q '"records"' <<<"$("$tool" book --data "$data" 1 tasks)" || fail "no tasks"
# What the list view shows besides: a notice of Eva's cancelled lunch, the imported meeting waiting for Anna
# (second flags 0x10), Hugo's repeated briefing (0x2080) and Carl's task for her, due today.
grep -q '"flags": 8194,' <<<"$book" || fail "no cancellation notice"
grep -q '"flags2": 16,' <<<"$book" || fail "no imported item"
grep -q '"flags2": 8320,' <<<"$book" || fail "no repeated invitation"
grep -q '"owner": 2,' <<<"$("$tool" book --data "$data" 1 tasks --date "$today")" || fail "no task from Carl today"
grep -q '"records"' <<<"$("$tool" book --data "$data" 1 enotes)" || fail "no e-notes"
# The card file: Kestrel's corporate card keyed by name and company, found by the card file's find; a phone
# message from Mara Voss waiting for Anna.
cards=$("$tool" cards --data "$data" --find "MA..VO")
grep -q '"company": "KESTREL!MARA "' <<<"$cards" && grep -q '"extension": "12"' <<<"$cards" || fail "cards: $cards"
[ "$(grep -c '"system_name"' <<<"$("$tool" cards --data "$data")")" -eq 3 ] || fail "not three cards"
phone=$("$tool" phone --data "$data" 1)
grep -q '"from": "Mara Voss"' <<<"$phone" && grep -q '"done": false' <<<"$phone" || fail "phone: $phone"

if "$tool" demo "$data" 2>/dev/null; then fail "a second demo over the first"; fi

# The second office of the two-office demo: a cast of its own, a post office of the WAN.
south=$dir/SOUTH
out=$("$tool" demo "$south" --office SOUTH)
grep -q '"office":"SOUTH","people":\["Jan Holm"' <<<"$out" || fail "south: $out"
status=$("$tool" wan status --data "$south")
grep -q '"server":"SOUTH","gateway":"SOUTH"' <<<"$status" && grep -q '"gateway_scan":true' <<<"$status" ||
  fail "south status: $status"
"$tool" check --data "$south" > /dev/null || fail "south check: $("$tool" check --data "$south")"
if "$tool" demo "$dir/EAST" --office EAST 2>/dev/null; then fail "an unknown office was made"; fi
echo ok

# A directory named from where the caller stands is refused, as by every command, and nothing is made.
if (cd "$dir" && "$tool" demo rel 2>/dev/null); then fail "a relative demo directory was taken"; fi
[ ! -e "$dir/rel" ] || fail "a refused demo left its directory"
