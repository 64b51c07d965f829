#!/usr/bin/env python3
"""Runs vok_bench and the peer, and prints every target with its verdict.

  run_bench.py BUILD [--rounds R] [--reps K] [--min-time S] [--cpu C]

1. vok_bench once, every benchmark but the matching ones with K repetitions,
   the repetitions of all benchmarks interleaved at random, so that each one
   and its reference are measured side by side over the same stretch of time;
2. R rounds of: the matching benchmarks (message path, limit, streaming read)
   on the wide path, the same on the portable path (--vok_units portable),
   then the peer (peer_scipy.py: scipy's cdist and numpy) on the same
   corpora, all on the same CPU; the peer runs with OPENBLAS_CORETYPE and
   OPENBLAS_L2_SIZE removed from its environment, so that its BLAS picks its
   kernels for this CPU;
3. the tables, also written to BUILD/bench-report.md.

Every figure is a median over repetitions; every target is a ratio or a bound
measured in the same run. Times are wall-clock.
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
# The peer's name for each measure, and ours.
PEER = {"euclidean": "euclidian", "minkowski": "minkowsky", "cosine": "cosine",
        "covariance": "covariance", "kullback-leibler": "kullback-liebler"}
PEER_LABEL = {"euclidean": "euclidean (cdist)", "minkowski": "minkowski p=3 (cdist)",
              "cosine": "cosine (cdist)", "covariance": "covariance (numpy)",
              "kullback-leibler": "kullback-leibler (numpy)"}
# Counters of benchmarks that time their input beside a reference in turn:
# one a repetition, their median taken.
PAIRED = ("over_pass", "pass_seconds")
COUNTERS = ("values_out", "value_bytes", "heap_store", "heap_with_atoms", "heap_with_logs",
            "counted_store", "blocks", "bytes_left_after_free")
# A record's store at d = 32, all told.
STORE_TARGET = 192
# The same target restated for any value's width: it was set when a value
# took 4 bytes (128 of values), which left 64 for the rest.
STORE_OVERHEAD = 64
# The message path's cost per stored value may grow with N by at most this
# much more than the limit's does over the same bytes: the rest is the
# caches', as the store outgrows them.
FLATNESS = 1.3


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
        # "/repeats:3", "/manual_time"); the suite's own names hold no ":"
        # and no such word.
        name = "/".join(part for part in b["run_name"].split("/")
                        if ":" not in part and part != "manual_time")
        r = runs.setdefault(name, {"seconds": [], "counters": {}, "error": None})
        if b.get("error_occurred"):
            r["error"] = b.get("error_message", "error")
            continue
        r["seconds"].append(b["real_time"] * UNIT[b["time_unit"]])
        for k in COUNTERS:
            if k in b:
                r["counters"][k] = b[k]
        for k in PAIRED:
            if k in b:
                r.setdefault("paired", {}).setdefault(k, []).append(b[k])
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


def limit_target(d):
    return 1.6 if d <= 8 else 1.3


def stream_target(mode):
    return 3.0 if mode in ("minkowsky", "kullback-liebler") else 2.0


UNITS = (("wide", "wide path (AVX2 and FMA)"), ("portable", "portable path"))


def cell(rounds, units, kind, mode, n, d):
    v = rounds.get((units, kind, mode, n, d))
    return statistics.median(v) if v else None


def matching_tables(runs, rounds, counts, dims):
    ncols = [f"N={n:,}" for n in counts]
    texts = []
    big = max(counts)
    for units, label in UNITS:
        t = Table(f"1. vok.dist matching, {label}: message path / limit (median time ratio over "
                  "alternating rounds)", ["mode", "d"] + ncols + ["target", "verdict"])
        st = Table(f"1. vok.dist matching, {label}: message path / streaming read of the same "
                   f"bytes at N={big:,}", ["mode", "d", "ratio", "target", "verdict"])
        times = Table(f"Median times per input, µs, {label} (message path / limit / streaming "
                      "read)", ["mode", "d"] + ncols)
        notes = []
        for mode in MODES:
            for d in dims:
                cells, tcells, ok = [], [], True
                for n in counts:
                    p = cell(rounds, units, "dist_path", mode, n, d)
                    l = cell(rounds, units, "dist_limit", mode, n, d)
                    r = cell(rounds, units, "dist_stream", mode, n, d)
                    if p is None or l is None or r is None:
                        cells.append("error")
                        tcells.append("error")
                        notes.append(f"{units} {mode} N={n} d={d}: not measured")
                        ok = False
                        continue
                    ok = ok and p / l <= limit_target(d)
                    cells.append(fmt(p / l))
                    tcells.append(f"{p * 1e6:.1f} / {l * 1e6:.1f} / {r * 1e6:.1f}")
                t.row([mode, d] + cells + [f"≤ {limit_target(d)}", verdict(ok)])
                times.row([mode, d] + tcells)
                p = cell(rounds, units, "dist_path", mode, big, d)
                r = cell(rounds, units, "dist_stream", mode, big, d)
                if p is None or r is None:
                    st.row([mode, d, "error", f"≤ {stream_target(mode)}", verdict(False)])
                else:
                    st.row([mode, d, fmt(p / r), f"≤ {stream_target(mode)}",
                            verdict(p / r <= stream_target(mode))])
        texts += [t.text(notes), st.text(), times.text()]
    plain = Table("1. vok.dist matching: message path / plain loop (the same arithmetic as "
                  "defined; second reference, no target)", ["mode", "d"] + ncols)
    flat = Table("1. vok.dist matching, wide path: cost per stored value, max / min over N, of the "
                 "message path and of the limit over the same bytes",
                 ["mode", "d", "message path", "target", "verdict", "limit", "path / limit",
                  "restated target", "verdict"])
    for mode in MODES:
        for d in dims:
            pcells, per_value, limit_per_value = [], [], []
            for n in counts:
                p = cell(rounds, "wide", "dist_path", mode, n, d)
                l = cell(rounds, "wide", "dist_limit", mode, n, d)
                q, _ = median(runs, f"dist_plain/{mode}/{n}/{d}")
                pcells.append(fmt(p / q) if p is not None and q is not None else "error")
                if p is not None and l is not None:
                    per_value.append(p / n)
                    limit_per_value.append(l / n)
            plain.row([mode, d] + pcells)
            if len(per_value) == len(counts):
                f = max(per_value) / min(per_value)
                g = max(limit_per_value) / min(limit_per_value)
                flat.row([mode, d, fmt(f), f"≤ {FLATNESS}", verdict(f <= FLATNESS), fmt(g),
                          fmt(f / g), f"≤ {FLATNESS}", verdict(f / g <= FLATNESS)])
            else:
                flat.row([mode, d, "-", f"≤ {FLATNESS}", verdict(False), "-", "-", f"≤ {FLATNESS}",
                          verdict(False)])
    return texts, plain.text(), flat.text()


def paired(runs, name, counter):
    r = runs.get(name)
    if r is None:
        return None, "not measured"
    if r["error"]:
        return None, r["error"]
    v = r.get("paired", {}).get(counter)
    if not v:
        return None, "no result"
    return statistics.median(v), None


def nearest_table(runs):
    t = Table("1. vok.dist: the 10 closest (k 10) and a radius that holds them (k 32767) at "
              "N = 100,000, d = 32: message path / the pass alone, which computes all N values "
              "and sends none, each input timed in turn with a pass alone (medians over the "
              "repetitions; the ratio is each repetition's, of the two sums)",
              ["mode", "k 10 (µs)", "its pass (µs)", "ratio", "radius (µs)", "its pass (µs)",
               "ratio", "target", "verdict"])
    notes = []
    for mode in MODES:
        cells, ratios = [], []
        for kind in ("dist_k10", "dist_radius"):
            name = f"{kind}/{mode}/100000/32"
            v, verr = median(runs, name)
            p, perr = paired(runs, name, "pass_seconds")
            r, rerr = paired(runs, name, "over_pass")
            cells += [fmt(v and v * 1e6, 1), fmt(p and p * 1e6, 1), fmt(r)]
            ratios.append(r)
            if verr or perr or rerr:
                notes.append(f"nearest {kind} {mode}: {verr or perr or rerr}")
        ok = all(r is not None and r <= 1.1 for r in ratios)
        t.row([mode] + cells + ["≤ 1.1", verdict(ok)])
    return t.text(notes)


def store_table(runs):
    t = Table("2. vok.dist storing 100,000 lists of 32 under new keys, quiet on, then replacing "
              "each by key: message path / a plain vector and hash map",
              ["phase", "message path (ms)", "plain (ms)", "ratio", "target", "verdict"])
    notes = []
    for phase, what in (("new", "under new keys"), ("replace", "replacing each by key")):
        p, perr = median(runs, f"dist_store_{phase}/100000/32")
        q, qerr = median(runs, f"plain_store_{phase}/100000/32")
        if p is None or q is None:
            t.row([what, fmt(p and p * 1e3), fmt(q and q * 1e3), "-", "≤ 2.0", verdict(False)])
            notes.append(f"2 {phase}: {perr or qerr}")
            continue
        t.row([what, fmt(p * 1e3, 1), fmt(q * 1e3, 1), fmt(p / q), "≤ 2.0",
               verdict(p / q <= 2.0)])
    files = Table("2. vok.dist's store file: 100,000 lists of 32 written and read back, beside "
                  "storing them by messages", ["measure", "value", "target", "verdict"])
    for name, what in (("dist_store_messages/100000/32",
                        "store 100,000 lists of 32 by messages, new keys (s)"),
                       ("dist_store_write/100000/32", "write them to a file (s)"),
                       ("dist_store_read/100000/32", "read the file into a new box (s)")):
        v, err = median(runs, name)
        target = "-" if "messages" in name else "≤ 1 s"
        files.row([what, fmt(v, 3) if v is not None else "error", target,
                   "-" if target == "-" else verdict(v is not None and v <= 1.0)])
        if err:
            notes.append(f"2 {name}: {err}")
    loud = Table("2. vok.dist filling a store with quiet off (every new record sends all keys: "
                 "quadratic by definition; no target)",
                 ["records", "time (ms)", "µs per record"])
    for n in (1000, 4000, 16000):
        p, err = median(runs, f"dist_fill_loud/{n}/32")
        loud.row([f"{n:,}", fmt(p and p * 1e3, 1), fmt(p and p / n * 1e6, 2)])
        if err:
            notes.append(f"2 quiet off {n}: {err}")
    return t.text(notes) + "\n" + files.text() + "\n" + loud.text()


def memory_table(runs):
    t = Table("2. vok.dist heap bytes per record at d = 32 (mallinfo2: the C library's block "
              "headers and rounding included)",
              ["records", "store", "target", "verdict", "its values", "store beyond its values",
               "restated target", "verdict", "+ output atoms", "+ kullback-liebler logarithms",
               "host counter (store)"])
    notes = []
    target = f"≤ {STORE_OVERHEAD}"
    original = f"≤ {STORE_TARGET}"
    for n in (10000, 100000):
        m = runs.get(f"dist_memory/{n}/32")
        if not m or m["error"] or not m["counters"]:
            t.row([f"{n:,}", "error", original, verdict(False), "-", "-", target, verdict(False),
                   "-", "-", "-"])
            notes.append(f"memory {n}: {m['error'] if m else 'not measured'}")
            continue
        c = m["counters"]
        beyond = c["heap_store"] - c["value_bytes"]
        t.row([f"{n:,}", fmt(c["heap_store"], 1), original,
               verdict(c["heap_store"] <= STORE_TARGET), fmt(c["value_bytes"], 0), fmt(beyond, 1),
               target, verdict(beyond <= STORE_OVERHEAD), fmt(c["heap_with_atoms"], 1),
               fmt(c["heap_with_logs"], 1), fmt(c["counted_store"], 1)])
        notes.append(f"{n:,} records: {c['blocks']:.4f} host blocks per record; "
                     f"{c['bytes_left_after_free']:.0f} bytes still live after freeing the box")
    return t.text(notes)


def checks_table(runs):
    t = Table("3-4. vok.fund and the host", ["item", "measure", "value", "target", "verdict"])
    notes = []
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
    return t.text(notes)


def patcher_table(runs):
    t = Table("6. vokhost loading patchers: boxes made, cords connected and all freed, from the "
              "file read (median of the repetitions)", ["patcher", "time (s)", "target", "verdict"])
    notes = []
    for name, what, target in (("patcher_cords/200000", "200,000 cords from one outlet", 2.0),
                               ("patcher_inlets/100000", "a subpatcher of 100,000 inlets", 2.0),
                               ("patcher_parse/200000",
                                "reading the file of 200,000 cords (JSON), for comparison", None)):
        v, err = median(runs, name)
        cell = fmt(v, 3) if v is not None else "error"
        if target is None:
            t.row([what, cell, "-", "-"])
        else:
            t.row([what, cell, f"< {target:g} s", verdict(v is not None and v < target)])
        if err:
            notes.append(f"6 {name}: {err}")
    return t.text(notes)


def peer_target(d):
    return 0.6 if d >= 32 else 1.0


def peer_table(rounds, peer, counts, dims):
    ncols = [f"N={n:,}" for n in counts]
    t = Table("5. Peer: message path / scipy cdist or numpy, median over alternating rounds",
              ["metric", "d"] + ncols + ["target", "verdict"])
    times = Table("Median times per query, µs (message path / peer)", ["metric", "d"] + ncols)
    for metric, mode in PEER.items():
        for d in dims:
            cells, tcells, ok = [], [], True
            for n in counts:
                o = rounds.get(("wide", "dist_path", mode, n, d), [])
                s = peer.get((metric, n, d), [])
                if not o or not s:
                    cells.append("error")
                    tcells.append("error")
                    ok = False
                    continue
                tcells.append(f"{statistics.median(o) * 1e6:.1f} / {statistics.median(s) * 1e6:.1f}")
                r = statistics.median(o) / statistics.median(s)
                cells.append(fmt(r))
                ok = ok and r <= peer_target(d)
            t.row([PEER_LABEL[metric], d] + cells + [f"≤ {peer_target(d)}", verdict(ok)])
            times.row([PEER_LABEL[metric], d] + tcells)
    return t.text(), times.text()


def peer_env():
    env = dict(os.environ)
    env.pop("OPENBLAS_CORETYPE", None)
    env.pop("OPENBLAS_L2_SIZE", None)
    return env


MATCHING = "^dist_(path|limit|stream)/"


def peer_rounds(args, exe, data, build):
    """The matching benchmarks on each path and the peer, alternately, on the
    same corpora: {(units, kind, mode, n, d): [seconds]} for ours and
    {(metric, n, d): [seconds]} for the peer."""
    ours, peer = {}, {}
    for k in range(args.rounds):
        for units, _ in UNITS:
            out = os.path.join(build, f"bench-rounds-{units}-{k}.json")
            run([exe, "--vok_units", units, f"--benchmark_filter={MATCHING}",
                 "--benchmark_repetitions=3", "--benchmark_enable_random_interleaving=true",
                 f"--benchmark_min_time={args.min_time}", f"--benchmark_out={out}",
                 "--benchmark_out_format=json", "--benchmark_format=json"],
                stdout=subprocess.DEVNULL)
            for name, r in bench_runs(out).items():
                kind, mode, n, d = name.split("/")
                ours.setdefault((units, kind, mode, int(n), int(d)), []).extend(r["seconds"])
        res = run([args.python, os.path.join(HERE, "peer_scipy.py"), data, "--reps=3",
                   f"--min-time={args.min_time}"], capture_output=True, text=True, env=peer_env())
        for line in res.stdout.splitlines():
            p = json.loads(line)
            peer.setdefault((p["metric"], p["n"], p["d"]), []).extend(p["seconds"])
    return ours, peer


def machine_note(exe):
    wide = subprocess.run([exe, "--vok_print_units"], capture_output=True,
                          text=True).stdout.strip()
    return f"vok.dist's measures ran on the {wide or 'unknown'} path of this processor."


def main():
    ap = argparse.ArgumentParser(description="vok.descriptors benchmarks and their table")
    ap.add_argument("build", help="the Release build folder with -DVOK_BUILD_BENCH=ON")
    ap.add_argument("--rounds", type=int, default=5, help="alternating rounds with the peer")
    ap.add_argument("--reps", type=int, default=11, help="repetitions of each benchmark")
    ap.add_argument("--min-time", type=float, default=0.05, help="seconds per repetition")
    ap.add_argument("--cpu", type=int, default=None,
                    help="the CPU that every run is pinned to (default: the last one allowed)")
    ap.add_argument("--python", default=sys.executable, help="the Python that has scipy")
    ap.add_argument("--report-only", action="store_true",
                    help="print the tables of the last run in BUILD again")
    args = ap.parse_args()

    # One CPU for ours and the peer alike, inherited by every run.
    cpu = args.cpu if args.cpu is not None else max(os.sched_getaffinity(0))
    os.sched_setaffinity(0, {cpu})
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
        run([exe, f"--benchmark_filter=-{MATCHING}", f"--benchmark_repetitions={args.reps}",
             "--benchmark_enable_random_interleaving=true", f"--benchmark_min_time={args.min_time}",
             f"--benchmark_out={main_json}", "--benchmark_out_format=json"])
        ours, peer = peer_rounds(args, exe, data, build)
        with open(peer_json, "w") as f:
            json.dump({"ours": [[*k, v] for k, v in ours.items()],
                       "peer": [[*k, v] for k, v in peer.items()]}, f)

    runs = bench_runs(main_json)
    with open(peer_json) as f:
        saved = json.load(f)
    ours = {(u, k, m, n, d): v for u, k, m, n, d, v in saved["ours"]}
    peer = {(m, n, d): v for m, n, d, v in saved["peer"]}

    matching, plain, flat = matching_tables(runs, ours, counts, dims)
    peer_ratio, peer_times = peer_table(ours, peer, counts, dims)
    report = "\n".join([f"All runs on CPU {cpu}. {machine_note(exe)}", ""] + matching +
                       [flat, nearest_table(runs), store_table(runs), memory_table(runs),
                        checks_table(runs), patcher_table(runs), peer_ratio, plain, peer_times])
    print()
    print(report)
    with open(os.path.join(build, "bench-report.md"), "w") as f:
        f.write(report)
    print(f"(written to {os.path.join(build, 'bench-report.md')})")


if __name__ == "__main__":
    main()
