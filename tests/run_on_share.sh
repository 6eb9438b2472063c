#!/usr/bin/env bash
# run_on_share.sh SHARE_DIR PROGRAM ARGS...: runs a test program with its scratch directories on the test share
# (TMPDIR on the first mount) and tells it the other mount, to which half of its forked clients move. Exits 77
# (skipped) when the share is not up.
set -euo pipefail
share=$1
shift
here=$share/mount-a
other=$share/mount-b
if ! mountpoint -q "$here" 2>/dev/null || ! mountpoint -q "$other" 2>/dev/null; then
  echo "no test share is up in $share (./marovane share up makes it): skipped"
  exit 77
fi
scratch=$(mktemp -d "$here/run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch MRV_SHARE_HERE=$here MRV_SHARE_OTHER=$other MRV_SHARE_CACHED=$share/mount-cached \
  MRV_SHARE_UP="$(cd "$(dirname "$0")/.." && pwd)/marovane share up"
"$@"
