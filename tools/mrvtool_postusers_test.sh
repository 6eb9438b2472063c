#!/usr/bin/env bash
# A post office's postuser.dat imported as a manager would: with mrvtool wan postusers and with the DOS client's
# batch start (mrv /X 64 in a headless DOS session); mrvtool dir and check after each step. Local users get
# their files, peers' users and e-mail users their entries; a cut or damaged file prunes nothing; 16384 adds
# without pruning; 16385 deletes and deactivates; a server name that could name a directory is refused.
set -euo pipefail
tool=$1
programs=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

north=$dir/C/NORTH
users() { printf "$1" > "$north/POSTUSER.DAT"; }
checked() { "$tool" check --data "$north" > /dev/null || fail "check after $1: $("$tool" check --data "$north")"; }
# "name user flags gateway address" of each entry in use.
entries() {
  "$tool" dir --data "$north" | python3 -c 'import json, sys
for e in json.load(sys.stdin): print(e["name"], e["user"], hex(e["flags"] & 0x0236), e["gateway"] or "-", e["address"])'
}
import() { "$tool" wan postusers --data "$north" "$@"; }
field() { python3 -c "import json, sys; print(json.load(sys.stdin)$1)"; }

mkdir -p "$dir/C"
"$tool" init --data "$north" --range-start 2025-03 > /dev/null
"$tool" adduser --data "$north" "Anna Berg" > /dev/null
"$tool" adduser --data "$north" "Carl Dahl" > /dev/null
"$tool" wan config --data "$north" --server NORTH --gateway NORTH > /dev/null

all='NAME: Anna Berg\r\nADDR: anna\r\nCMTS: MRV: NORTH\r\nNAME: Carl Dahl\r\nADDR: carl\r\nCMTS: MRV: north\r\n'
all+='NAME: Olle Nyman\r\nADDR: olle\r\nCMTS: new at the desk MRV: NORTH\r\n'
all+='NAME: Jan Holm\r\nADDR: jan\r\nCMTS: MRV: SOUTH\r\nNAME: Pat Post\r\nADDR: pat@example.org\r\nCMTS: contractor\r\n'
users "$all"
out=$(import --yes)
[[ $(field '["records"]' <<<"$out") == 5 && $(field '["users_made"]' <<<"$out") == 1 ]] || fail "first import: $out"
checked "the first import"
list=$(entries)
grep -q '^OLLE NYMAN [0-9]* 0x12 NORTH NORTH+OLLE$' <<<"$list" || fail "Olle is no local user: $list"
grep -q '^JAN HOLM 0 0x210 SOUTH JAN+SOUTH$' <<<"$list" || fail "Jan is no peer's user: $list"
grep -q '^PAT POST 0 0x200 - PAT@EXAMPLE.ORG$' <<<"$list" || fail "Pat is no e-mail user: $list"
olle=$(grep '^OLLE NYMAN' <<<"$list" | cut -d' ' -f3)
[[ -n $("$tool" book --data "$north" "$olle" appointments 2>/dev/null) ]] || fail "Olle has no book"

# Imported again: nothing new.
out=$(import --yes)
[[ $(field '["users_made"]' <<<"$out") == 0 && $(field '["entries_made"]' <<<"$out") == 0 ]] || fail "again: $out"

# Damaged, cut and missing files prune nobody, whatever they leave out.
for text in 'NAME: Anna Berg\r\nADDR: anna\r\nNAME: Jan Holm\r\nADDR: jan\r\nCMTS: MRV: SOUTH\r\n' \
            'NAME: Anna Berg\r\nADDR: anna\r\nCMTS: MRV: NORTH\r\nNAME: Carl Da' ''; do
  users "$text"
  out=$(import --yes)
  [[ $(field '["pruned"]' <<<"$out") == False ]] || fail "pruned after $text: $out"
  checked "a damaged file"
done
rm "$north/POSTUSER.DAT"
[[ $(import --yes | field '["pruned"]') == False ]] || fail "pruned without a file"
grep -q '^CARL DAHL\|^Carl Dahl' <<<"$(entries)" || fail "Carl's entry went"

# A server name that could name a directory is refused; 16384 adds without pruning.
users 'NAME: Eve Evil\r\nADDR: eve\r\nCMTS: MRV: ..\\T\r\nNAME: Maja Sand\r\nADDR: maja\r\nCMTS: MRV: SOUTH\r\n'
out=$(import --mode 16384 --yes)
[[ $(field '["refused"]' <<<"$out") == 1 && $(field '["pruned"]' <<<"$out") == False ]] || fail "16384: $out"
list=$(entries)
grep -q '^EVE EVIL' <<<"$list" && fail "Eve was taken: $list"
grep -q '^MAJA SAND 0 0x210 SOUTH' <<<"$list" || fail "Maja missing: $list"
grep -q '^JAN HOLM' <<<"$list" || fail "16384 pruned Jan: $list"
checked "16384"

# 16385: Maja's entry deleted, Olle made inactive.
users 'NAME: Maja Sand\r\nADDR: maja\r\nCMTS: MRV: SOUTH\r\nNAME: Olle Nyman\r\nADDR: olle\r\nCMTS: MRV: NORTH\r\n'
out=$(import --mode 16385)
[[ $(field '["deleted"]' <<<"$out") == 1 && $(field '["deactivated"]' <<<"$out") == 1 ]] || fail "16385: $out"
grep -q '^MAJA SAND' <<<"$(entries)" && fail "Maja's entry stayed"
checked "16385"

# The DOS client's own batch start: Pat is no longer listed and goes; exit code 0, nothing waited for.
printf 'NAME: Anna Berg\r\nADDR: anna\r\nCMTS: MRV: NORTH\r\nNAME: Carl Dahl\r\nADDR: carl\r\nCMTS: MRV: NORTH\r\nNAME: Jan Holm\r\nADDR: jan\r\nCMTS: MRV: SOUTH\r\n' > "$north/POSTUSER.DAT"
"$programs/vpchost" --headless --drive "C=$dir/C" --drive "T=$programs" --env 'PATH=T:\' --run 'mrv /DC:\NORTH /X 64 /K' \
  < /dev/null > "$dir/mrv.out" 2>&1 || fail "mrv /X 64: $(cat "$dir/mrv.out")"
list=$(entries)
grep -q '^PAT POST' <<<"$list" && fail "Pat stayed after mrv /X 64: $list"
grep -q '^JAN HOLM 0 0x210' <<<"$list" || fail "Jan went: $list"
checked "mrv /X 64"
echo ok
