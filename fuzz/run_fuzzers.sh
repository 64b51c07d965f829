#!/bin/sh
# Runs every fuzz harness of a fuzz build for SECONDS each, side by side, from
# the seed corpus (fuzz/corpus/vok.dist, vok.fund, script, read only; for the script parser also
# the demo and every golden script; for the store file reader written and
# damaged files, fuzz/corpus/store_file) and a working corpus in the build
# (BUILD/corpus/HARNESS, kept between runs). Inputs that break an
# invariant or crash are kept as BUILD/findings/HARNESS-*. Prints executions
# per second and in total for each harness; fails if any harness found one.
#   fuzz/run_fuzzers.sh BUILD SECONDS [HARNESS...]
set -eu
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
harnesses=${*:-"dist fund script store_file"}

mkdir -p "$build/findings" "$build/logs"
pids=""
for h in $harnesses; do
    mkdir -p "$build/corpus/$h"
    dict=""
    [ -f "$here/$h.dict" ] && dict="-dict=$here/$h.dict"
    # The script parser also starts from every script the project ships.
    # The seed folders of the externals' harnesses are named after them.
    case $h in
    dist | fund) seeds="$here/corpus/vok.$h" ;;
    *) seeds="$here/corpus/$h" ;;
    esac
    [ "$h" = script ] && seeds="$seeds $root/examples $(find "$root/tests" -type d -name golden)"
    # shellcheck disable=SC2086
    "$build/bin/fuzz_$h" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
        -max_len=8192 -print_final_stats=1 -artifact_prefix="$build/findings/$h-" $dict \
        "$build/corpus/$h" $seeds >"$build/logs/$h.log" 2>&1 &
    pids="$pids $h:$!"
done

status=0
for entry in $pids; do
    h=${entry%%:*}
    pid=${entry#*:}
    if wait "$pid"; then
        result="no finding"
    else
        result="FINDING (see $build/logs/$h.log, $build/findings/)"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$h.log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/logs/$h.log" | tail -n 1)
    echo "fuzz_$h: ${seconds} s, ${runs:-?} executions, ${rate:-?} per second: $result"
    if [ "$status" != 0 ]; then
        grep -E "invariant broken|ERROR: |SUMMARY: |runtime error" "$build/logs/$h.log" | head -n 5 || true
    fi
done
exit $status
