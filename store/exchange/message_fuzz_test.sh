#!/usr/bin/env bash
# Runs the message fuzzer for a bounded time when the fuzzer build (build-fuzz, made by ./marovane test when
# clang is there) holds it, from a seed of one sound message; skipped (77) otherwise.
set -euo pipefail
fuzzer=$1
seconds=${2:-20}
[ -x "$fuzzer" ] || { echo "no fuzzer build at $fuzzer"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp "$(dirname "$0")/message_fuzz_seed.msg" "$work/corpus/"
"$fuzzer" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 "$work/corpus" 2>&1 | tail -20
