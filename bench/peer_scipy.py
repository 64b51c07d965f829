#!/usr/bin/env python3
"""The peer: what a Python user would pick for one query against the corpora
that vok_bench wrote (rows_N_D.f64, query_N_D.f64, listed in manifest.json):
scipy.spatial.distance.cdist for euclidean, cosine and minkowski with p = 3,
and the numpy expressions of covariance and of the symmetric
Kullback-Leibler divergence, as vok.dist defines them (the row means kept
with the rows, as vok.dist keeps each record's sum):

  covariance        (rows - row_means[:, None]) @ (q - q.mean()) / N
  kullback-leibler  ((q - rows) * np.log10(q / rows)).sum(axis=1) / N

Prints one JSON object per line: {"metric", "n", "d", "seconds": [...]},
each entry of "seconds" the mean time of one call over one repetition.
"""
import argparse
import json
import os
import sys
import timeit

import numpy as np
from scipy.spatial.distance import cdist

METRICS = ["euclidean", "cosine", "minkowski", "covariance", "kullback-leibler"]


def load(folder, n, d):
    tag = f"{int(n)}_{int(d)}"
    rows = np.fromfile(os.path.join(folder, f"rows_{tag}.f64"), dtype="<f8")
    query = np.fromfile(os.path.join(folder, f"query_{tag}.f64"), dtype="<f8")
    if rows.size != n * d or query.size != d:
        raise ValueError(f"corpus {tag} has {rows.size} values and a query of {query.size}")
    return np.ascontiguousarray(rows.reshape(n, d)), np.ascontiguousarray(query.reshape(1, d))


def call_for(metric, rows, query):
    n = rows.shape[0]
    if metric == "covariance":
        means = rows.mean(axis=1)
        q = query[0]
        return lambda: (rows - means[:, None]) @ (q - q.mean()) / n
    if metric == "kullback-leibler":
        q = query[0]
        return lambda: ((q - rows) * np.log10(q / rows)).sum(axis=1) / n
    kw = {"p": 3} if metric == "minkowski" else {}
    return lambda: cdist(query, rows, metric, **kw)


def time_calls(call, min_time, reps):
    """Mean seconds per call for each repetition, each repetition running at
    least min_time seconds (as Google Benchmark's repetitions do)."""
    timer = timeit.Timer(call)
    number = 1
    while True:
        t = timer.timeit(number)
        if t >= min_time / 4 or number >= 1 << 24:
            break
        number *= 2
    number = max(1, int(number * min_time / max(t, 1e-9)))
    return [timer.timeit(number) / number for _ in range(reps)]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("folder", help="the folder vok_bench --vok_write_data printed")
    ap.add_argument("--reps", type=int, default=3)
    ap.add_argument("--min-time", type=float, default=0.05)
    args = ap.parse_args()

    with open(os.path.join(args.folder, "manifest.json")) as f:
        sizes = json.load(f)["sizes"]
    for n, d in sizes:
        rows, query = load(args.folder, n, d)
        for metric in METRICS:
            call = call_for(metric, rows, query)
            # The peer's answer must be the measure itself, not a fast wrong one.
            out = np.asarray(call()).reshape(-1)
            if out.shape != (n,) or not np.all(np.isfinite(out)):
                sys.exit(f"peer_scipy: {metric} on {n}x{d} gave no usable result")
            secs = time_calls(call, args.min_time, args.reps)
            print(json.dumps({"metric": metric, "n": n, "d": d, "seconds": secs}), flush=True)


if __name__ == "__main__":
    main()
