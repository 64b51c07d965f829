#!/usr/bin/env python3
"""Runs vok_bench and the scipy peer, and prints the table of ratios with
their targets and whether they hold.

  run_bench.py BUILD [--rounds R] [--reps K] [--min-time S] [--cpu C]

1. vok_bench once, every benchmark with K repetitions, the repetitions of all
   benchmarks interleaved at random so that each message path and its limit
   are measured side by side over the same stretch of time;
2. R rounds of: our message path (vok_bench, euclidian, cosine, minkowsky),
   then peer_scipy.py on the same corpora;
3. the tables, also written to BUILD/bench-report.md.

Every figure is a median over repetitions; every target is a ratio or a bound
from the issue. Times are wall-clock.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
MODES = ["euclidian", "minkowsky", "cosine", "covariance", "kullback-liebler"]
PEER = {"euclidean": "euclidian", "cosine": "cosine", "minkowski": "minkowsky"}


def run(cmd, **kw):
    print("+", " ".join(cmd), flush=True)
    return subprocess.run(cmd, check=True, **kw)


def bench_runs(path):
    """{name: {"seconds": [per-rep seconds], "counters": {...}, "error": str}}"""
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue
        # Google Benchmark appends the run's settings ("/iterations:1",
        # "/repeats:3"); the suite's own names hold no ":".
        name = "/".join(part for part in b["run_name"].split("/") if ":" not in part)
        r = runs.setdefault(name, {"seconds": [], "counters": {}, "error": None})
        if b.get("error_occurred"):
            r["error"] = b.get("error_message", "error")
            continue
        r["seconds"].append(b["real_time"] * UNIT[b["time_unit"]])
        for k in ("overhead_bytes_per_record", "blocks_per_record", "bytes_left_after_free",
                  "values_out"):
            if k in b:
                r["counters"][k] = b[k]
    return runs


def median(runs, name):
    r = runs.get(name)
    if r is None:
        return None, "not measured"
    if r["error"]:
        return None, r["error"]
    if not r["seconds"]:
        return None, "no result"
    return statistics.median(r["seconds"]), None


def fmt(v, digits=2):
    return "-" if v is None else f"{v:.{digits}f}"


def verdict(ok):
    return "holds" if ok else "MISSED"


class Table:
    def __init__(self, title, header):
        self.lines = [f"**{title}**", "", "| " + " | ".join(header) + " |",
                      "|" + "|".join("---" for _ in header) + "|"]

    def row(self, cells):
        self.lines.append("| " + " | ".join(str(c) for c in cells) + " |")

    def text(self, notes=()):
        return "\n".join(self.lines + [""] + [f"{n}  " for n in notes] + ([""] if notes else []))


def matching_tables(runs, counts, dims):
    t = Table("1. vok.dist matching: message path / limit (median time ratio)",
              ["mode", "d"] + [f"N={n:,}" for n in counts] + ["target", "verdict"])
    flat = Table("1. vok.dist matching: message path cost per stored value, max / min over N",
                 ["mode", "d", "ratio", "target", "verdict"])
    times = Table("Median times per input, µs (message path / limit)",
                  ["mode", "d"] + [f"N={n:,}" for n in counts])
    notes = []
    for mode in MODES:
        for d in dims:
            ratios, cells, tcells, per_value = [], [], [], []
            for n in counts:
                p, perr = median(runs, f"dist_path/{mode}/{n}/{d}")
                l, lerr = median(runs, f"dist_limit/{mode}/{n}/{d}")
                if p is None or l is None:
                    cells.append("error")
                    tcells.append("error")
                    notes.append(f"{mode} N={n} d={d}: {perr or lerr}")
                    ratios.append(None)
                    continue
                ratios.append(p / l)
                per_value.append(p / n)
                cells.append(fmt(p / l))
                tcells.append(f"{p * 1e6:.1f} / {l * 1e6:.1f}")
            ok = all(r is not None and r <= 2.0 for r in ratios)
            t.row([mode, d] + cells + ["≤ 2.0", verdict(ok)])
            times.row([mode, d] + tcells)
            if len(per_value) == len(counts):
                f = max(per_value) / min(per_value)
                flat.row([mode, d, fmt(f), "≤ 1.3", verdict(f <= 1.3)])
            else:
                flat.row([mode, d, "-", "≤ 1.3", verdict(False)])
    p, perr = median(runs, "dist_path/euclidian/10000/32")
    l, lerr = median(runs, "dist_limit/euclidian/10000/32")
    key = "-" if p is None or l is None else fmt(p / l)
    t.row(["euclidian", "32", "", key, "", "≤ 1.5 at N=10,000", verdict(key != "-" and p / l <= 1.5)])
    return t.text(notes), flat.text(), times.text()


def checks_table(runs):
    t = Table("2-4. Storing, vok.fund and the host", ["item", "measure", "value", "target", "verdict"])
    notes = []

    s, err = median(runs, "dist_store/100000/32")
    t.row(["2", "store 100,000 lists of 32 under new keys, then replace each by key (s)",
           fmt(s, 3) if s is not None else "error", "≤ 1 s", verdict(s is not None and s <= 1.0)])
    if err:
        notes.append(f"2: {err}")

    # vok.dist's store file, beside storing the same lists by messages.
    for name, what in (("dist_store_messages/100000/32",
                        "store 100,000 lists of 32 by messages, new keys (s)"),
                       ("dist_store_write/100000/32", "write them to a file (s)"),
                       ("dist_store_read/100000/32", "read the file into a new box (s)")):
        v, err = median(runs, name)
        target = "-" if "messages" in name else "≤ 1 s"
        t.row(["2", what, fmt(v, 3) if v is not None else "error", target,
               "-" if target == "-" else verdict(v is not None and v <= 1.0)])
        if err:
            notes.append(f"2 {name}: {err}")

    path, perr = median(runs, "fund_path/63")
    alone, aerr = median(runs, "fund_alone/63")
    if path is not None and alone is not None:
        over = path / alone - 1.0
        t.row(["3", "vok.fund host overhead, path / alone − 1", f"{over * 100:.1f} %", "≤ 10 %",
               verdict(over <= 0.10)])
    else:
        t.row(["3", "vok.fund host overhead, path / alone − 1", "-", "≤ 10 %", verdict(False)])
        notes.append(f"3: {perr or aerr}")
    if path is not None:
        t.row(["3", "vok.fund lists of 63 pairs per second, one core", f"{1 / path:,.0f}",
               "≥ 100,000", verdict(1 / path >= 100000)])
    else:
        t.row(["3", "vok.fund lists of 63 pairs per second, one core", "-", "≥ 100,000",
               verdict(False)])

    for name, what in (("host_gimme/3", "3-atom message to an A_GIMME method (ns)"),
                       ("host_hop/3", "outlet → inlet hop, 3 atoms (ns)")):
        v, err = median(runs, name)
        t.row(["4", what, fmt(v * 1e9, 1) if v is not None else "error", "≤ 100 ns",
               verdict(v is not None and v <= 100e-9)])
        if err:
            notes.append(f"4 {name}: {err}")

    m = runs.get("dist_memory/10000/32")
    if m and not m["error"] and m["counters"]:
        c = m["counters"]
        t.row(["4", "store overhead per record beyond its values (bytes, 10,000 × 32)",
               fmt(c["overhead_bytes_per_record"], 1), "≤ 64",
               verdict(c["overhead_bytes_per_record"] <= 64)])
        notes.append(f"4 memory: {c['blocks_per_record']:.2f} blocks per record; "
                     f"{c['bytes_left_after_free']:.0f} bytes still live after freeing the box")
    else:
        t.row(["4", "store overhead per record beyond its values (bytes)", "error", "≤ 64",
               verdict(False)])
        notes.append(f"4 memory: {m['error'] if m else 'not measured'}")
    return t.text(notes)


def peer_table(runs, ours, peer, counts, dims):
    t = Table("5. Peer: message path / scipy cdist, median over alternating rounds",
              ["metric", "d"] + [f"N={n:,}" for n in counts] + ["target", "verdict"])
    times = Table("Median times per query, µs (message path / scipy)",
                  ["metric", "d"] + [f"N={n:,}" for n in counts])
    for metric, mode in PEER.items():
        for d in dims:
            cells, tcells, ok = [], [], True
            for n in counts:
                o = ours.get((mode, n, d), [])
                s = peer.get((metric, n, d), [])
                if not o or not s:
                    cells.append("error")
                    tcells.append("error")
                    ok = False
                    continue
                tcells.append(f"{statistics.median(o) * 1e6:.1f} / {statistics.median(s) * 1e6:.1f}")
                r = statistics.median(o) / statistics.median(s)
                cells.append(fmt(r))
                ok = ok and r <= 1.0
            label = metric + (" p=3" if metric == "minkowski" else "")
            t.row([label, d] + cells + ["≤ 1.0", verdict(ok)])
            times.row([label, d] + tcells)
    return t.text(), times.text()


def peer_rounds(args, exe, data, build):
    """Our message path and the peer, alternately, on the same corpora:
    {(mode or metric, n, d): [per-repetition seconds]} for each side."""
    ours, peer = {}, {}
    peer_filter = "^dist_path/(" + "|".join(PEER.values()) + ")/"
    for k in range(args.rounds):
        out = os.path.join(build, f"bench-peer-ours-{k}.json")
        run([exe, f"--benchmark_filter={peer_filter}", "--benchmark_repetitions=3",
             f"--benchmark_min_time={args.min_time}", f"--benchmark_out={out}",
             "--benchmark_out_format=json", "--benchmark_format=json"],
            stdout=subprocess.DEVNULL)
        for name, r in bench_runs(out).items():
            _, mode, n, d = name.split("/")
            ours.setdefault((mode, int(n), int(d)), []).extend(r["seconds"])
        res = run([args.python, os.path.join(HERE, "peer_scipy.py"), data, "--reps=3",
                   f"--min-time={args.min_time}"], capture_output=True, text=True)
        for line in res.stdout.splitlines():
            p = json.loads(line)
            peer.setdefault((p["metric"], p["n"], p["d"]), []).extend(p["seconds"])
    return ours, peer


def main():
    ap = argparse.ArgumentParser(description="vok.descriptors benchmarks and their table")
    ap.add_argument("build", help="the Release build folder with -DVOK_BUILD_BENCH=ON")
    ap.add_argument("--rounds", type=int, default=5, help="alternating rounds with the peer")
    ap.add_argument("--reps", type=int, default=11, help="repetitions of each benchmark")
    ap.add_argument("--min-time", type=float, default=0.05, help="seconds per repetition")
    ap.add_argument("--cpu", type=int, default=None, help="pin everything to this CPU")
    ap.add_argument("--python", default=sys.executable, help="the Python that has scipy")
    ap.add_argument("--report-only", action="store_true",
                    help="print the tables of the last run in BUILD again")
    args = ap.parse_args()

    if args.cpu is not None:
        os.sched_setaffinity(0, {args.cpu})
    build = os.path.abspath(args.build)
    exe = os.path.join(build, "bin", "vok_bench")
    main_json = os.path.join(build, "bench-main.json")
    peer_json = os.path.join(build, "bench-peer.json")
    data = run([exe, "--vok_write_data"], capture_output=True, text=True).stdout.strip()
    with open(os.path.join(data, "manifest.json")) as f:
        sizes = json.load(f)["sizes"]
    counts = sorted({n for n, _ in sizes})
    dims = sorted({d for _, d in sizes})

    if not args.report_only:
        run([exe, f"--benchmark_repetitions={args.reps}",
             "--benchmark_enable_random_interleaving=true", f"--benchmark_min_time={args.min_time}",
             f"--benchmark_out={main_json}", "--benchmark_out_format=json"])
        ours, peer = peer_rounds(args, exe, data, build)
        with open(peer_json, "w") as f:
            json.dump({"ours": [[*k, v] for k, v in ours.items()],
                       "peer": [[*k, v] for k, v in peer.items()]}, f)

    runs = bench_runs(main_json)
    with open(peer_json) as f:
        saved = json.load(f)
    ours = {(m, n, d): v for m, n, d, v in saved["ours"]}
    peer = {(m, n, d): v for m, n, d, v in saved["peer"]}

    ratio, flat, times = matching_tables(runs, counts, dims)
    peer_ratio, peer_times = peer_table(runs, ours, peer, counts, dims)
    report = "\n".join([ratio, flat, checks_table(runs), peer_ratio, times, peer_times])
    print()
    print(report)
    with open(os.path.join(build, "bench-report.md"), "w") as f:
        f.write(report)
    print(f"(written to {os.path.join(build, 'bench-report.md')})")


if __name__ == "__main__":
    main()
