#!/usr/bin/env bash
# mrvtool rebuild on the demo directory: every user's books rebuilt and text heap compacted as mrv's batch
# maintenance does it; afterwards the checkers pass and each book lists the same live entries (their texts at
# new offsets). A book another program holds refuses the run.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

data=$dir/demo
"$tool" demo "$data" > /dev/null 2>&1
# A freed slot in Anna's book: she withdraws the first item of her first day.
first=$("$tool" book --data "$data" 1 appointments | jq -c '[.days[].records[] | select(.owner == 1 and (.deleted | not))][0]')
"$tool" remove --data "$data" --user 1 --date "$(jq -r .date <<<"$first")" \
  --offset "$(jq -r .description_offset <<<"$first")" > /dev/null 2>&1 || fail "the removal"

# The live entries of a user's book, without the places that a rebuild may change.
entries() {
  "$tool" book --data "$data" "$1" "$2" | jq -c '[.days[].records[] | select(.deleted | not)
    | del(.slot, .link, .description_offset, .answers_or_note_offset, .originator_offset, .remote_list_offset)]
    | sort_by(.date, .start, .owner, .serial)'
}
users=$("$tool" users --data "$data" | jq -r '.[].number')
for u in $users; do for k in appointments tasks enotes; do entries "$u" "$k" > "$dir/before.$u.$k"; done; done

for u in $users; do
  "$tool" rebuild --data "$data" "$u" | jq -e '.rebuilt' > /dev/null || fail "rebuild of user $u"
done
"$tool" check --data "$data" | jq -e '.ok and (.warnings | length == 0)' > /dev/null || fail "check after the rebuild"
for u in $users; do for k in appointments tasks enotes; do
  entries "$u" "$k" | cmp -s - "$dir/before.$u.$k" || fail "user $u's $k differ"
done; done
[ "$("$tool" book --data "$data" 1 appointments | jq '[.days[].records[] | select(.deleted)] | length')" = 0 ] ||
  fail "a freed slot is left"

"$tool" hold --data "$data" 2 1 0x12 3 > "$dir/held" 2>&1 &
holder=$!
for _ in $(seq 50); do grep -q held "$dir/held" && break; sleep 0.1; done
before=$("$tool" book --data "$data" 1 appointments)
if "$tool" rebuild --data "$data" 1 > "$dir/out" 2>/dev/null; then fail "a held task book does not refuse"; fi
jq -e '.rebuilt == false' "$dir/out" > /dev/null || fail "the refusal's output"
[ "$("$tool" book --data "$data" 1 appointments)" = "$before" ] || fail "the refused run changed the book"
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
echo ok
