#!/usr/bin/env bash
# mrvtool suggest finds the first time at which every guest is free, in days far from today.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

data=$dir/MRVDAT
"$tool" init --data "$data" --range-start 2030-01 > /dev/null
for name in ANNA BERT CARL; do "$tool" adduser --data "$data" "$name" > /dev/null; done
"$tool" additem --data "$data" --user 2 --kind appointments --date 2030-03-06 --time 10:00 --quarters 4 \
  --text "Budget meeting" > /dev/null

suggest() { "$tool" suggest --data "$data" --guests "$1" --from 2030-03-06 --to "$2" --window "$3" --quarters "$4"; }
expect() {
  local out
  out=$(suggest "$1" "$2" "$3" "$4") || fail "suggest $*: exit $?"
  [[ $out == "$5" ]] || fail "suggest $*: $out"
}
expect 1,2,3 2030-03-08 09:00-17:00 4 '{"found":true,"date":"2030-03-06","time":"09:00"}'
expect 1,2,3 2030-03-08 09:00-17:00 5 '{"found":true,"date":"2030-03-06","time":"11:00"}'
expect 1,3 2030-03-08 10:00-11:00 4 '{"found":true,"date":"2030-03-06","time":"10:00"}'
expect 2 2030-03-07 10:00-11:00 1 '{"found":true,"date":"2030-03-07","time":"10:00"}'
expect 2 2030-03-06 10:00-11:00 1 '{"found":false}'
expect 2 2030-03-06 22:00-24:00 8 '{"found":true,"date":"2030-03-06","time":"22:00"}'
expect 2 2030-03-06 00:00-24:00 97 '{"found":false}'

if suggest 2 2030-03-06 10:00 1 2>/dev/null; then fail "a window without its end was taken"; fi
if suggest 2 2030-03-06 10:00-24:30 1 2>/dev/null; then fail "a time past the end of the day was taken"; fi
if suggest 2,1400 2030-03-06 10:00-11:00 1 2>/dev/null; then fail "a guest number past the groups was taken"; fi
echo ok
