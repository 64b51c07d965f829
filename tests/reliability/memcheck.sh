#!/bin/sh
# Runs the demo and every golden transcript's script through vokhost under
# valgrind memcheck, in text and JSON mode. Each run must report no error and
# leak nothing (definitely, indirectly or possibly lost), and must print and
# exit exactly as the same run without valgrind does (the transcripts
# themselves are checked by ctest).
#   tests/reliability/memcheck.sh BUILD
set -eu
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
vokhost=$build/bin/vokhost
out=$build/memcheck
mkdir -p "$out"

[ -x "$vokhost" ] || { echo "memcheck: no $vokhost; build first" >&2; exit 2; }

scripts="$root/examples/demo.vok $(find "$root/tests" -path '*/golden/*.vok' | sort)"
status=0
count=0
for script in $scripts; do
    dir=$(dirname "$script")
    name=$(basename "$script" .vok)
    for mode in text json; do
        flag=""
        [ "$mode" = json ] && flag="--json"
        log="$out/$name.$mode.valgrind"
        set +e
        # shellcheck disable=SC2086
        (cd "$dir" && "$vokhost" $flag "$script" >"$out/$name.$mode.plain" 2>&1)
        plain_rc=$?
        # shellcheck disable=SC2086
        (cd "$dir" && valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
            --show-leak-kinds=definite,indirect,possible \
            --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes \
            --log-file="$log" "$vokhost" $flag "$script" >"$out/$name.$mode.out" 2>&1)
        rc=$?
        set -e
        count=$((count + 1))
        summary=$(sed -n 's/^==[0-9]*== ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log")
        lost=$(sed -n 's/^==[0-9]*==  *\(definitely\|indirectly\|possibly\) lost: \([0-9,]*\) bytes.*/\2/p' "$log" |
            tr -d , | awk '{ s += $1 } END { print s + 0 }')
        if [ "$rc" = 99 ] || [ "${summary:-1}" != 0 ] || [ "$lost" != 0 ]; then
            echo "memcheck: $name ($mode): ${summary:-?} errors, $lost bytes lost; see $log"
            status=1
        elif [ "$rc" != "$plain_rc" ] || ! cmp -s "$out/$name.$mode.plain" "$out/$name.$mode.out"; then
            echo "memcheck: $name ($mode) runs otherwise under valgrind (exit $rc, plain $plain_rc)"
            diff "$out/$name.$mode.plain" "$out/$name.$mode.out" | head -n 20 || true
            status=1
        else
            echo "memcheck: $name ($mode): 0 errors, 0 bytes lost"
        fi
    done
done
[ "$status" = 0 ] && echo "memcheck: $count runs clean"
exit $status
