#!/bin/sh
# The Pd golden transcripts with Pd under valgrind memcheck: each must print
# its golden transcript, with no error and no block definitely or indirectly
# lost. (Blocks alive at exit are Pd's and the stand-in's for the whole run.)
#   tests/pd/memcheck.sh BUILD
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
externals=$build/pd/vok.descriptors
out=$build/memcheck/pd
[ -f "$externals/vok.dist.pd_linux" ] || { echo "memcheck: no Pd externals in $externals; make pd first" >&2; exit 2; }
mkdir -p "$out"
status=0
count=0
for script in "$here"/golden/*.vok; do
    name=$(basename "$script" .vok)
    count=$((count + 1))
    if python3 "$here/pdtest.py" --path "$externals" --valgrind "$out/$name.valgrind" \
        golden "$script" "$here/golden/$name.txt" >"$out/$name.out" 2>&1; then
        echo "memcheck: pd $name: $(tr "\n" " " <"$out/$name.out")"
    else
        echo "memcheck: pd $name failed:"
        cat "$out/$name.out"
        status=1
    fi
done
[ "$status" = 0 ] && echo "memcheck: $count Pd runs clean"
exit $status
