#!/usr/bin/env bash
# mrvtool additem puts items into a user's own books, mrvtool book shows them and check finds the books sound.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

data=$dir/MRVDAT
"$tool" init --data "$data" --range-start 2025-03 > /dev/null
"$tool" adduser --data "$data" "ANNA" > /dev/null

out=$("$tool" additem --data "$data" --user 1 --kind appointments --date 2025-03-06 --time 09:30 --quarters 3 \
  --text "Budget meeting")
case $out in
  '{"owner":1,"date":"2025-03-06","description_offset":4,"day_sequence":1}') ;;
  *) fail "additem: $out" ;;
esac
second=$("$tool" additem --data "$data" --user 1 --kind appointments --date 2025-03-06 --time 14:00 --quarters 2 \
  --text "Review")
grep -q '"day_sequence":2' <<<"$second" || fail "second item: $second"
"$tool" additem --data "$data" --user 1 --kind tasks --date 2025-03-07 --text "Write the report" > /dev/null
"$tool" additem --data "$data" --user 1 --kind enotes --date 2025-03-07 --text "Call back" > /dev/null

book=$("$tool" book --data "$data" 1 appointments --date 2025-03-06)
grep -q '"start": "09:30"' <<<"$book" && grep -q '"duration": 3' <<<"$book" && grep -q '"item_count": 2' <<<"$book" ||
  fail "book: $book"
grep -q '"date": "2025-03-07"' <<<"$("$tool" book --data "$data" 1 tasks)" || fail "the task is not in t.001"

if "$tool" additem --data "$data" --user 1 --kind appointments --date 2025-03-06 --time 10:00 --quarters 0 \
  --text x 2>/dev/null; then fail "an appointment of no length was added"; fi
if "$tool" additem --data "$data" --user 7 --kind tasks --date 2025-03-06 --text x 2>/dev/null; then
  fail "an item for a user not in use was added"
fi
if "$tool" additem --data "$data" --user 1 --kind appointments --date 2030-01-01 --time 10:00 --quarters 2 \
  --text x 2>/dev/null; then fail "a date outside the range was taken"; fi
"$tool" check --data "$data" > /dev/null || fail "check: $("$tool" check --data "$data")"
echo ok
