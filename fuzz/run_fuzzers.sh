#!/bin/sh
# Runs every fuzz harness of a fuzz build for SECONDS each, side by side, from
# the seed corpus (fuzz/corpus/vok.dist, vok.fund, script, read only; for the
# script parser and the runner also the examples and every golden script; for
# the store file reader written and damaged files of every layout,
# fuzz/corpus/store_file; for the patcher reader damaged patchers,
# fuzz/corpus/patcher, and every help, example and golden patcher) and
# a working corpus in the build (BUILD/corpus/HARNESS, kept between runs).
# Each harness runs in a scratch folder of its own (BUILD/scratch/HARNESS), so
# that a file an input makes stays there. Each input has a budget: an input
# that runs longer than the timeout, or makes the process grow past the
# memory limit, is a finding like a crash. Inputs that break an invariant,
# crash or overrun are kept as BUILD/findings/HARNESS-*. Prints executions in
# total and per second, and the coverage (libFuzzer's cov:) at the start and
# the end, for each harness; fails if any found one.
#   fuzz/run_fuzzers.sh BUILD SECONDS [HARNESS...]
set -eu
build=$(cd "$1" && pwd)
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
harnesses=${*:-"dist fund script store_file runner patcher"}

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
    budget="-timeout=30 -rss_limit_mb=4096"
    max_len=8192
    case $h in
    patcher)
        seeds="$seeds $root/examples $root/help $(find "$root/tests" -type d -name golden)"
        max_len=65536
        ;;
    script) seeds="$seeds $root/examples $(find "$root/tests" -type d -name golden)" ;;
    runner)
        seeds="$root/examples $(find "$root/tests" -type d -name golden)"
        dict="-dict=$here/script.dict"
        budget="-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024"
        ;;
    esac
    mkdir -p "$build/scratch/$h"
    # shellcheck disable=SC2086
    (cd "$build/scratch/$h" && exec "$build/bin/fuzz_$h" -max_total_time="$seconds" $budget \
        -max_len=$max_len -print_final_stats=1 -artifact_prefix="$build/findings/$h-" $dict \
        "$build/corpus/$h" $seeds >"$build/logs/$h.log" 2>&1) &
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
    cov0=$(sed -n 's/.*INITED cov: \([0-9]*\).*/\1/p' "$build/logs/$h.log" | head -n 1)
    cov1=$(sed -n 's/.* cov: \([0-9]*\) .*/\1/p' "$build/logs/$h.log" | tail -n 1)
    echo "fuzz_$h: ${seconds} s, ${runs:-?} executions, ${rate:-?} per second," \
        "cov ${cov0:-?} at start, ${cov1:-?} at end: $result"
    if [ "$status" != 0 ]; then
        grep -E "invariant broken|ERROR: |SUMMARY: |runtime error" "$build/logs/$h.log" | head -n 5 || true
    fi
done
exit $status
