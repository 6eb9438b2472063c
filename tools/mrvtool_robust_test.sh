#!/usr/bin/env bash
# mrvtool on what a damaged or odd data directory holds: a day title in code page 437 comes out as UTF-8, an
# activity list that goes round ends with an error instead of running on, and a relative --data is refused by
# the commands that change items as by every other.
set -euo pipefail
tool=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

data=$dir/MRVDAT
day=$(date -d tomorrow +%F)
"$tool" init --data "$data" --range-start "$(date +%Y-%m)" >/dev/null || fail "init"
for n in 1 2; do "$tool" adduser --data "$data" "USER $n" >/dev/null || fail "adduser $n"; done
"$tool" save --data "$data" --owner 1 --date "$day" --time 10:00 --quarters 4 --text Review --guests 2 >/dev/null ||
  fail "save"

# The day's title: "über" in code page 437 (0x81 is ü).
block=$("$tool" book --data "$data" 1 appointments --date "$day" | grep -o '"first_block": [0-9]*' | grep -o '[0-9]*$')
printf '\x81ber\x00' | dd of="$data/F001/A.001" bs=1 seek=$((2048 + block * 1024 + 20)) conv=notrunc status=none
out=$("$tool" book --data "$data" 1 appointments --date "$day") || fail "book with a code page 437 title: $out"
grep -q '"title": "über"' <<<"$out" || fail "the title was not converted: $out"

# User 2's appointment list: its one node made to link to itself.
python3 - "$data/F001/N.002" <<'PY'
import struct, sys
with open(sys.argv[1], "r+b") as f:
    f.seek(12)
    head = struct.unpack("<I", f.read(4))[0]
    f.seek(head)
    f.write(struct.pack("<I", head))
PY
rc=0
out=$(timeout 20 "$tool" activity --data "$data" 2 2>&1) || rc=$?
[ "$rc" -ne 124 ] || fail "the walk of a cyclic list did not end"
[ "$rc" -ne 0 ] || fail "a cyclic list was walked: $out"
grep -q 'goes round' <<<"$out" || fail "activity said: $out"

cd "$dir"
for command in "save --owner 1 --date $day --time 11:00 --quarters 2 --text X" "remove --user 1 --date $day --offset 4" \
  "change --user 1 --date $day --offset 4 --text Y" "activity 1"; do
  # shellcheck disable=SC2086
  if out=$("$tool" $command --data MRVDAT 2>&1); then fail "a relative --data was taken by: $command"; fi
  grep -q 'not a data directory' <<<"$out" || fail "$command said: $out"
done
echo ok
