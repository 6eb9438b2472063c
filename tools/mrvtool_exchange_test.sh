#!/usr/bin/env bash
# mrvtool message shows an item message as JSON, and mrvtool import adds it to its addressee's book; a file the
# reader refuses is moved into BAD beside it with a log line, and the books stay as they were. A text reply whose
# tag names no item is refused the same way.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

data=$dir/MRVDAT
"$tool" init --data "$data" --range-start 2025-03 > /dev/null
"$tool" adduser --data "$data" "ANNA" > /dev/null

# put FILE OFFSET BYTE...: bytes (hex) written into the file at the offset.
put() {
  local file=$1 offset=$2
  shift 2
  local b
  for b in "$@"; do
    printf "\\x$b" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
    offset=$((offset + 1))
  done
}

# A message from another server for ANNA: kind 1, one appointment on 6 March 2025 at 9:30 for 3 quarters with
# the text "Budget", its originator block, and a guest list of the owner alone.
msg=$dir/in/MSG
mkdir -p "$dir/in"
head -c $((128 + 64 + 344 + 6 + 222 + 80)) /dev/zero > "$msg"
put "$msg" 0 01                              # kind: from another server
put "$msg" 2 06 03 e9 07 06 03 e9 07         # the date twice
put "$msg" 20 04
put "$msg" 24 01                             # an appointment
put "$msg" 28 41 4e 4e 41                    # ANNA
b=128
put "$msg" $b 07                             # owner on the other server
put "$msg" $((b + 6)) 06 03 e9 07            # date
put "$msg" $((b + 10)) 1e 09                 # 9:30
put "$msg" $((b + 16)) 03                    # three quarters
put "$msg" $((b + 22)) 06                    # text length
put "$msg" $((b + 24)) 10                    # description offset there
o=$((b + 64))
put "$msg" $o 58 01                          # 344
put "$msg" $((o + 10)) 07
put "$msg" $((o + 12)) 42 45 4e              # BEN
put "$msg" $((o + 86)) 42 45 4e
put "$msg" $((o + 116)) 52
t=$((o + 344))
put "$msg" $t 42 75 64 67 65 74              # Budget
g=$((t + 6))
put "$msg" $g de 00 50 00 01 00 01 00
put "$msg" $((g + 222 + 4)) 42 45 4e
put "$msg" $((g + 222 + 22)) 50

shown=$("$tool" message "$msg")
grep -q '"user_name": "ANNA"' <<<"$shown" && grep -q '"text": "Budget"' <<<"$shown" &&
  grep -q '"time": "9:30"' <<<"$shown" && grep -q '"owner_name": "BEN"' <<<"$shown" || fail "message: $shown"

# The same message with an hour of 30 is refused whole.
cp "$msg" "$dir/in/WRONG"
put "$dir/in/WRONG" $((b + 11)) 1e
"$tool" message "$dir/in/WRONG" > "$dir/wrong.json" && fail "an hour of 30 was shown as sound"
grep -q '"fault": "body 1: hour 30"' "$dir/wrong.json" || fail "fault: $(cat "$dir/wrong.json")"
before=$("$tool" book --data "$data" 1 appointments --date 2025-03-06)
if "$tool" import --data "$data" "$dir/in/WRONG" > "$dir/import.json"; then fail "the wrong file was imported"; fi
[ -e "$dir/in/BAD/WRONG" ] && [ ! -e "$dir/in/WRONG" ] || fail "the wrong file was not moved into BAD"
grep -q 'WRONG: body 1: hour 30' "$dir/in/BAD/BAD.LOG" || fail "log: $(cat "$dir/in/BAD/BAD.LOG")"
[ "$before" = "$("$tool" book --data "$data" 1 appointments --date 2025-03-06)" ] || fail "the book changed"

printf '\x80\x00Thanks\r\nMarovaneID:00000010U00070001I07e90306\r\nRSVP:Y\r\n' > "$dir/in/REPLY"
if "$tool" import --data "$data" "$dir/in/REPLY" > "$dir/reply.json"; then fail "a reply for no item was applied"; fi
grep -q '"reply":true,"applied":false' "$dir/reply.json" || fail "reply: $(cat "$dir/reply.json")"
[ -e "$dir/in/BAD/REPLY" ] && grep -q 'REPLY: the tag' "$dir/in/BAD/BAD.LOG" || fail "reply log: $(cat "$dir/in/BAD/BAD.LOG")"
[ "$before" = "$("$tool" book --data "$data" 1 appointments --date 2025-03-06)" ] || fail "the reply changed the book"

out=$("$tool" import --data "$data" "$msg")
[ "$out" = '{"result":1,"added":1,"removed":0}' ] || fail "import: $out"
[ ! -e "$msg" ] || fail "the imported file stayed"
grep -q '"start": "09:30"' <<<"$("$tool" book --data "$data" 1 appointments --date 2025-03-06)" || fail "not in the book"
"$tool" check --data "$data" > /dev/null || fail "check: $("$tool" check --data "$data")"
echo ok
