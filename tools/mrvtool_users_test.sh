#!/usr/bin/env bash
# mrvtool init, adduser, users and check on a data directory, with two processes adding users at once.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

data=$dir/MRVDAT
[ "$("$tool" init --data "$data" --range-start 2025-03)" = '{"range_start":"2025-03-01"}' ] || fail "init"
for d in IN IN/BAD OUT BAD AVAIL AVAIL/IN AVAIL/OUT; do [ -d "$data/$d" ] || fail "init made no $d"; done
[ -f "$data/NAMESTR.DAT" ] && [ -f "$data/F282/C.000" ] || fail "the bring-up made no group file of user 0"
if "$tool" init --data "$data" 2>/dev/null; then fail "a second init was not refused"; fi

for n in 1 54 505 1000 1009 1200; do
  [ "$("$tool" adduser --data "$data" "USER $n" --number "$n")" = "{\"number\":$n}" ] || fail "adduser $n"
done
[ "$("$tool" adduser --data "$data" "ROOM 1" --resource)" = '{"number":2}' ] || fail "adduser --resource"
[ "$(echo SECRET | "$tool" adduser --data "$data" "KEY HOLDER" --password -)" = '{"number":3}' ] || fail "password"
if "$tool" adduser --data "$data" "SPY" --password SECRET 2>/dev/null; then fail "a password on the command line"; fi
if "$tool" adduser --data "$data" "USER 1" 2>/dev/null; then fail "a taken name was added"; fi
[ -f "$dir/MRVDA1/F057/N.505" ] && [ -f "$dir/MRVDA2/F134/C.201" ] || fail "files of the second and third trees"
! grep -q SECRET "$data/NAMESTR.DAT" || fail "the password is stored in the clear"

users=$("$tool" users --data "$data")
case $users in
  '[{"number":1,"name":"USER 1","flags":0,"resource":false,"inactive":false},{"number":2,"name":"ROOM 1","flags":4,"resource":true,"inactive":false},'*) ;;
  *) fail "users: $users" ;;
esac
[ "$(grep -o '"number":' <<<"$users" | wc -l)" -eq 8 ] || fail "users: $users"
[ "$("$tool" check --data "$data")" = '{"ok":true,"checked":["namestr.dat","dirstr.dat","activity files","books","text heaps","index files","card indexes","AVupdt.DAT"],"faults":[],"warnings":[]}' ] ||
  fail "check after the adds"

# Two processes each add 30 users at the same time.
shared=$dir/SHARED
"$tool" init --data "$shared" > /dev/null
adder() { for i in $(seq 1 30); do "$tool" adduser --data "$shared" "$1 $i" || echo failed; done; }
# What the store says while it waits for the other's lock goes to standard error, apart from the numbers.
adder ALPHA > "$dir/alpha.out" 2> "$dir/alpha.err" &
first=$!
adder BETA > "$dir/beta.out" 2> "$dir/beta.err" &
second=$!
wait "$first" "$second"
! grep -q failed "$dir/alpha.out" "$dir/beta.out" || fail "an add failed: $(cat "$dir"/*.out "$dir"/*.err)"
! grep -vq '^{"number":[0-9]*}$' "$dir/alpha.out" "$dir/beta.out" || fail "adds said: $(cat "$dir"/*.out)"
numbers=$(cat "$dir/alpha.out" "$dir/beta.out" | sort -u | wc -l)
[ "$numbers" -eq 60 ] || fail "60 adds gave $numbers distinct numbers"
[ "$("$tool" users --data "$shared" | grep -o '"number":' | wc -l)" -eq 60 ] || fail "60 users in the file"
"$tool" check --data "$shared" > /dev/null || fail "check after the concurrent adds"

# A damaged initials chain is named, and check fails.
printf '\xff\x00' | dd of="$shared/NAMESTR.DAT" bs=1 seek=1656 conv=notrunc status=none
if out=$("$tool" check --data "$shared" 2>/dev/null); then fail "check passed a damaged file"; fi
grep -q 'the initials chain leads to user 255, who is not allocated' <<<"$out" || fail "check said: $out"
# A hand-damaged book and a broken index file are named too.
printf '\xf4\x01' | dd of="$data/F001/A.001" bs=1 seek=0 conv=notrunc status=none
printf 'not an index' > "$data/CNAME.IDX"
if out=$("$tool" check --data "$data" 2>/dev/null); then fail "check passed a damaged book"; fi
grep -q 'a.001: day 0 (2025-03-01): first block 500 lies beyond the file' <<<"$out" || fail "check did not name the book: $out"
grep -q 'CNAME.IDX' <<<"$out" || fail "check did not name the index: $out"
# A user in use without his book (a compaction of an older client killed between its renames) is a fault.
mv "$shared/F001/A.001" "$shared/F001/AB001"
if out=$("$tool" check --data "$shared" 2>/dev/null); then fail "check passed a missing book"; fi
grep -q 'a.001: missing, though user 1 is in use' <<<"$out" || fail "check did not name the missing book: $out"
echo "mrvtool init, adduser, users and check: fine"
