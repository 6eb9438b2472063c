#!/usr/bin/env bash
# share_refusal_test.sh MRVTOOL BIN_DIR VPC_DIR: on the test share's cached mount (GlusterFS's default client
# caches), mrvtool and every program refuse the data directory at start with the message that names the
# volume options to set, and write nothing. Started by tests/run_on_share.sh, which names the mount.
set -uo pipefail
mrvtool=$1 bin=$2 vpc=$3
cached=${MRV_SHARE_CACHED:?}
root=$(mktemp -d "$cached/refusal.XXXXXX")
trap 'rm -rf "$root"' EXIT
data=$root/MRVDAT
mkdir -p "$data"
"$mrvtool" init --data "$data" >/dev/null 2>&1
before=$(find "$data" -type f | sort | xargs -r md5sum)
failed=0
expect_refusal() {  # NAME EXPECTED_CODE COMMAND...
  local name=$1 code=$2
  shift 2
  local err rc
  err=$("$@" </dev/null 2>&1 >/dev/null)
  rc=$?
  if [ "$rc" -ne "$code" ] || ! grep -q 'performance.stat-prefetch' <<<"$err" || ! grep -q 'gluster volume set' <<<"$err"; then
    echo "FAIL $name: exit $rc, said: $err"
    failed=1
  else
    echo "ok $name refuses: $(head -c 200 <<<"$err")"
  fi
}
expect_refusal mrvtool 1 "$mrvtool" users --data "$data"
expect_refusal mrvw3 1 env -u DISPLAY MRVW3_SCREENS="$root" "$bin/mrvw3" "/DD$data" /UANNA
expect_refusal mrvwin 1 env -u DISPLAY MRVWIN_SCREENS="$root" "$bin/mrvwin" "/DD$data" /UANNA
expect_refusal mrv 1 "$vpc/vpchost" --headless --drive "C=$root" --drive "T=$vpc" --env 'PATH=T:\' --run 'mrv /DC:\MRVDAT'
after=$(find "$data" -type f | sort | xargs -r md5sum)
[ "$before" = "$after" ] || { echo "FAIL: the refused starts changed the data directory"; failed=1; }
exit $failed
