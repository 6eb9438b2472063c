#!/usr/bin/env bash
# mrvtool busy shows each member's busy time and the set's, a pool busy only where all its rooms are.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

data=$dir/MRVDAT
week=$("$tool" demo "$data" | sed -n 's/.*"week":"\([0-9-]*\)".*/\1/p')
[[ -n $week ]] || fail "the demo names no week"
busy() { "$tool" busy --data "$data" --date "$week" "$@"; }
friday=$(date -d "$week + 4 days" +%F)

# Friday: Ines's dentist 15:00-15:30.
out=$("$tool" busy --data "$data" --date "$friday" --guests 5,6 --mode 2)
[[ $out == *'"members":{"5":[['*'"15:00-15:30"'* ]] || fail "Ines's Friday: $out"
[[ $out == *'"combined":[['*'"15:00-15:30"'* ]] || fail "the set's Friday: $out"
out=$("$tool" busy --data "$data" --date "$friday" --guests 5 --info 5 --mode 2)
[[ $out == '{"members":{"5":[[]]},"combined":[[]]}' ]] || fail "a guest for information only is busy: $out"
# Monday: Anna's weekly planning with Room A, 09:00-10:00.
# The pool of Room A and Room B: Room A alone is busy, so the pool is free.
out=$(busy --guests 1202 --mode 2)
[[ $out == '{"members":{"1202":[[]]},"combined":[[]]}' ]] || fail "the pool: $out"
out=$(busy --guests 1202,7 --mode 2)
[[ $out == *'"1202":[["09:00-10:00"]]'* ]] || fail "the pool without Room B, a guest himself: $out"
# The group $SALES is its members; five days.
out=$(busy --guests 1201 --days 5 --mode 2)
[[ $out == *'"1":['*'"2":['*'"3":['* ]] || fail "the group's members: $out"
[[ $out != *'"1201"'* ]] || fail "a plain group made a row: $out"
[[ $(grep -o '\]' <<< "${out#*combined}" | wc -l) -ge 6 ]] || fail "five days: $out"

if busy --guests 1 --mode 4 2>/dev/null; then fail "a mode past 3 was taken"; fi
if busy --guests 1 --days 0 2>/dev/null; then fail "no days were taken"; fi
echo ok
