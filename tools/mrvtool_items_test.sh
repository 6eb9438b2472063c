#!/usr/bin/env bash
# mrvtool save, activity and remove: a group appointment told to its guests, a guest dropping his copy and the
# owner withdrawing the item (the other guest keeps a cancellation notice), with the data directory checked
# after each step.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
check() { [ "$("$tool" check --data "$data" | grep -c '"ok":true')" = 1 ] || fail "check after $1"; }

data=$dir/MRVDAT
day=$(date -d tomorrow +%F)
"$tool" init --data "$data" --range-start "$(date +%Y-%m)" >/dev/null || fail "init"
for n in 1 2 3; do "$tool" adduser --data "$data" "USER $n" >/dev/null || fail "adduser $n"; done

saved=$("$tool" save --data "$data" --owner 1 --date "$day" --time 10:00 --quarters 4 --text Review --guests 2,3)
offset=$(grep -o '"offset":[0-9]*' <<<"$saved" | cut -d: -f2)
[ -n "$offset" ] || fail "save: $saved"
check save
for guest in 2 3; do
  [ "$("$tool" activity --data "$data" "$guest")" = "[{\"owner\":1,\"date\":\"$day\",\"offset\":$offset,\"notice\":2}]" ] ||
    fail "no notice for $guest"
done
if "$tool" save --data "$data" --owner 1 --date 1990-01-01 --time 10:00 --quarters 4 --text Old 2>/dev/null; then
  fail "a date outside the range was saved"
fi

"$tool" remove --data "$data" --user 2 --date "$day" --offset "$offset" || fail "the guest's removal"
[ "$("$tool" activity --data "$data" 2)" = "[]" ] || fail "the removed copy is still in the guest's queue"
check "the guest's removal"
"$tool" remove --data "$data" --user 1 --date "$day" --offset "$offset" || fail "the owner's removal"
queue=$("$tool" activity --data "$data" 3)
! grep -q '"owner":1' <<<"$queue" || fail "the withdrawn copy is still in the queue: $queue"
grep -q '"owner":3' <<<"$queue" || fail "no cancellation notice in the queue: $queue"
check "the owner's removal"
if "$tool" remove --data "$data" --user 1 --date "$day" --offset "$offset" 2>/dev/null; then
  fail "a removed item was found again"
fi
echo ok
