#!/usr/bin/env bash
# While one mrvtool holds a file exclusively, another mrvtool's open reports error 5 after 201 attempts.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'kill "${holder:-}" 2>/dev/null || true; rm -rf "$dir"' EXIT
mkdir "$dir/F001" && : > "$dir/F001/A.001"

[ "$("$tool" path --data "$dir" 1 1)" = "$dir\\F001\\a.001" ]
[ "$("$tool" open --data "$dir" 1 1 0x12)" = '{"ok":true}' ]

fifo=$dir/held
mkfifo "$fifo"
"$tool" hold --data "$dir" 1 1 0x12 30 > "$fifo" &
holder=$!
read -r line < "$fifo"
[ "$line" = held ]
out=$("$tool" open --data "$dir" --retry-pause-ms 0 1 1 18 2>/dev/null)
[ "$out" = '{"ok":false,"dos_error":5,"attempts":201}' ] || { echo "got: $out"; exit 1; }
echo "mrvtool open: a held file gives error 5 after 201 attempts"
