#!/usr/bin/env bash
# mrvtool log and settings: entries appended as mrv appends them, a user's personal settings as mrv reads them.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

data=$dir/MRVDAT
"$tool" init --data "$data" > /dev/null
[ "$("$tool" adduser --data "$data" "ANNA BERG")" = '{"number":1}' ] || fail "adduser"
today=$(date +%m/%d/%y)

"$tool" log --data "$data" --user 1 "ERROR:" "guest list truncated"
"$tool" log --data "$data" --user 1 "USER: " 7 " WAS PURGED."
cmp <(printf '%s> ERROR: guest list truncated \r\n\r\n%s> USER:  7  WAS PURGED. \r\n\r\n' "$today" "$today") \
  "$data/T/LOGFILE.001" || fail "the user's log byte for byte"
"$tool" log --data "$data" --user 0 "SYSTEM"
cmp <(printf '%s> SYSTEM \r\n\r\n' "$today") "$data/LOGFILE.000" || fail "the system's log"
if "$tool" log --data "$data" --user 1 2>/dev/null; then fail "a log entry without text"; fi

settings=$("$tool" settings --data "$data" 1)
case $settings in
  '{"found":true,"words":[0,0,0,0,0],"options":{"quick_alarm":65535,'*'"extension":'*'"default_grant":'*) ;;
  *) fail "settings of user 1: $settings" ;;
esac
printf '\x01\x02\x03\x04\x05\x06\x10\x00\x08\x09' | dd of="$data/F001/C.001" conv=notrunc status=none
case $("$tool" settings --data "$data" 1) in '{"found":true,"words":[513,1027,1541,16,2312],'*) ;; *) fail "words" ;; esac
rm "$data/F001/C.001"
case $("$tool" settings --data "$data" 1) in '{"found":false,"words":[0,0,0,0,0],'*) ;; *) fail "a missing c.001" ;; esac
echo ok
