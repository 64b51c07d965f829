#!/bin/sh
# Runs the demo and every golden transcript's script through vokhost under
# valgrind memcheck, in text and JSON mode. Each run must report no error and
# leak nothing (no block definitely or indirectly lost), and must print and
# exit exactly as the same run without valgrind does (the transcripts
# themselves are checked by ctest).
#
# "Possibly lost" is reported but not counted: the host's counted allocator
# hands out each block 16 bytes past the start of what it took from malloc
# (its size and mark come first), so every host object still alive at exit
# (the classes and their attributes, the splash object and its window, which
# live as long as the host by design) is reached only through such an inner
# pointer. Host blocks are counted exactly by the host's own allocation
# counter instead, which the reliability tests and the fuzzers check.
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
    rel=${script#"$root"/}
    name=$(echo "${rel%.vok}" | tr / _)
    # A transcript of a patcher opens the patcher beside its script first.
    patcher=""
    [ -f "${script%.vok}.maxpat" ] && patcher="${script%.vok}.maxpat"
    for mode in text json; do
        flag=""
        [ "$mode" = json ] && flag="--json"
        log="$out/$name.$mode.valgrind"
        # Each run in a fresh folder of its own: some scripts write files.
        plain_dir="$out/work/$name.$mode.plain"
        vg_dir="$out/work/$name.$mode.valgrind"
        rm -rf "$plain_dir" "$vg_dir"
        mkdir -p "$plain_dir" "$vg_dir"
        set +e
        # shellcheck disable=SC2086
        (cd "$plain_dir" && "$vokhost" $flag $patcher "$script" >"$out/$name.$mode.plain" 2>&1)
        plain_rc=$?
        # shellcheck disable=SC2086
        (cd "$vg_dir" && valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
            --show-leak-kinds=definite,indirect,possible \
            --errors-for-leak-kinds=definite,indirect --track-origins=yes \
            --log-file="$log" "$vokhost" $flag $patcher "$script" >"$out/$name.$mode.out" 2>&1)
        rc=$?
        set -e
        count=$((count + 1))
        summary=$(sed -n 's/^==[0-9]*== ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log")
        lost=$(sed -n 's/^==[0-9]*==  *\(definitely\|indirectly\) lost: \([0-9,]*\) bytes.*/\2/p' "$log" |
            tr -d , | awk '{ s += $1 } END { print s + 0 }')
        possibly=$(sed -n 's/^==[0-9]*==  *possibly lost: \([0-9,]*\) bytes.*/\1/p' "$log" | tr -d ,)
        if [ "$rc" = 99 ] || [ "${summary:-1}" != 0 ] || [ "$lost" != 0 ]; then
            echo "memcheck: $name ($mode): ${summary:-?} errors, $lost bytes lost; see $log"
            status=1
        elif [ "$rc" != "$plain_rc" ] || ! cmp -s "$out/$name.$mode.plain" "$out/$name.$mode.out"; then
            echo "memcheck: $name ($mode) runs otherwise under valgrind (exit $rc, plain $plain_rc)"
            diff "$out/$name.$mode.plain" "$out/$name.$mode.out" | head -n 20 || true
            status=1
        else
            echo "memcheck: $name ($mode): 0 errors, 0 bytes lost (${possibly:-0} bytes of host blocks alive at exit)"
        fi
    done
done
[ "$status" = 0 ] && echo "memcheck: $count runs clean"
exit $status
