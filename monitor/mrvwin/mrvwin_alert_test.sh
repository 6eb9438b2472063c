#!/usr/bin/env bash
# mrvwin runs headless on the demo data; mrvtool, another process, saves a meeting that invites the monitored
# user; within one pass of the poll the monitor takes the news and shows the alert, and Enter closes it.
set -euo pipefail
mrvwin=$1
tool=$2
dir=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null || true; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; cat "$dir/err" >&2 || true; exit 1; }

# The demo's week three weeks ahead: on today's clock none of its meetings rings an alarm of its own.
"$tool" demo "$dir/demo" --today "$(date -d '+20 days' +%Y-%m-%d)" > /dev/null
mkdir "$dir/shots" "$dir/config"
mkfifo "$dir/in"
export XDG_CONFIG_HOME=$dir/config MRVWIN_SCREENS=$dir/shots MRVWIN_NETWORK_NAME=off
unset DISPLAY MRVNAME
"$mrvwin" "/DD$dir/demo" "/UAnna Berg" < "$dir/in" 2> "$dir/err" &
pid=$!
exec 3> "$dir/in"

wait_for_screen() {  # the count of screens written, and the active window of the last
  for _ in $(seq 1 200); do
    [ "$(grep -c '^screen:' "$dir/err" || true)" -ge "$1" ] && return 0
    sleep 0.05
  done
  fail "no screen $1"
}

wait_for_screen 1
grep -q '(About Mrvwin)$' "$dir/err" || fail "no About box at the start"
echo "wait 3" >&3
wait_for_screen 2
tail -1 "$dir/err" | grep -Eq '\((Mrvwin|)\)$' || fail "the About box stays: $(tail -1 "$dir/err")"

tomorrow=$(date -d tomorrow +%Y-%m-%d)
"$tool" save --data "$dir/demo" --owner 2 --date "$tomorrow" --time 10:00 --quarters 2 --text "Planning" \
  --guests 1 > /dev/null
echo "" >&3
wait_for_screen 3
tail -1 "$dir/err" | grep -q '(Marovane Notification)$' || fail "no alert after a pass: $(tail -1 "$dir/err")"
echo "enter" >&3
wait_for_screen 4
tail -1 "$dir/err" | grep -Eq '\((Mrvwin|)\)$' || fail "the alert stays after Enter"
exec 3>&-
wait "$pid" || fail "mrvwin ended with $?"
