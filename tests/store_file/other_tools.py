#!/usr/bin/env python3
"""vok.dist's store files beside the tools people write them with: files that
short Python scripts write in each layout (json, the csv module, numpy's
savetxt) read into a vok.dist box as the values they hold, at the precision
of the host's float atoms; files the box writes read back by numpy.loadtxt and
json exactly; damaged files give one error and leave the store as it was.

  other_tools.py VOKHOST PRECISION

PRECISION is that of the host's float atoms: float32 or float64. Exit status
77 (skipped) without numpy.
"""
import csv
import json
import math
import os
import subprocess
import sys
import tempfile

try:
    import numpy as np
except ImportError:
    print("skipped: no numpy for this Python")
    sys.exit(77)

VOKHOST = os.path.abspath(sys.argv[1])
FLOAT32 = sys.argv[2] == "float32"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def atom(v):
    """v as a float atom holds it."""
    return float(np.float32(v)) if FLOAT32 else float(v)


def same(a, b):
    return (math.isnan(a) and math.isnan(b)) or a == b


def run(work, lines):
    """vokhost --json on a script of lines in work: its events."""
    script = os.path.join(work, "script.vok")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    out = subprocess.run([VOKHOST, "--json", script], cwd=work, capture_output=True, text=True,
                         timeout=120)
    events = [json.loads(l) for l in out.stdout.splitlines()]
    return [e for e in events if e["type"] != "window"]


def quoted(key):
    return '"' + key + '"' if isinstance(key, str) else str(key)


def read_back(work, name, records):
    """A box reads name; every record's key and values must be as written."""
    lines = ["new d vok.dist @quiet 1", f"send d 0 read {name}", "send d 0 size"]
    keys = []
    for key, _ in records:
        if key not in keys:
            keys.append(key)
            lines.append(f"send d 0 get {quoted(key)}")
    events = run(work, lines)
    errors = [e["text"] for e in events if e["type"] == "error"]
    check(not errors, f"{name}: {errors}")
    got = [e for e in events if e["type"] == "out" and e["sel"] == "values"]
    size = [e["atoms"][0] for e in events if e["type"] == "out" and e["sel"] == "size"]
    check(size == [len(records)], f"{name}: size {size}, wrote {len(records)}")
    # get sends the records of a key in store order: group what was written alike
    want = []
    for key in keys:
        want += [(key, values) for k, values in records if k == key]
    check(len(got) == len(want), f"{name}: {len(got)} records back, {len(want)} written")
    for g, (key, values) in zip(got, want):
        gkey, gvalues = g["atoms"][0], g["atoms"][1:]
        check(gkey == key and type(gkey) is type(key), f"{name}: key {gkey!r}, wrote {key!r}")
        check(len(gvalues) == len(values) and
              all(same(atom(a), atom(b)) for a, b in zip(gvalues, values)),
              f"{name}: {key!r} holds {gvalues}, wrote {values}")


def python_writes(work):
    nan, inf = float("nan"), float("inf")
    records = [(1, [0.1, 0.2, 1e30]), ("a b", [nan, 3.0, -inf]), ("label", [1.5, 2.5, -0.0]),
               ("7", [1e-3, 123456.789, 2.0]), ("label", [0.0, 1.0, 2.0])]

    # The vok.dist layout, as docs/store-file.md writes it.
    def value(v):
        if math.isnan(v):
            return "NaN"
        if math.isinf(v):
            return "Infinity" if v > 0 else "-Infinity"
        return v
    with open(os.path.join(work, "py.json"), "w") as f:
        json.dump({"format": "vok.dist", "version": 1,
                   "records": [{"key": k, "values": [value(v) for v in vs]}
                               for k, vs in records]}, f)
    read_back(work, "py.json", records)

    # CSV by the csv module: strings quoted, numbers as repr gives them.
    with open(os.path.join(work, "py.csv"), "w", newline="") as f:
        w = csv.writer(f, quoting=csv.QUOTE_NONNUMERIC)
        for k, vs in records:
            w.writerow([k] + vs)
    read_back(work, "py.csv", records)

    # numpy's savetxt: ids in the first column, values at full precision.
    rows = np.array([[0.25, -1.5, 1e-20], [3.0, 4.0, 5.0], [np.pi, np.e, 1e38]])
    ids = np.array([10, 20, 30])
    np.savetxt(os.path.join(work, "np.csv"), np.column_stack([ids, rows]), delimiter=",",
               fmt=["%d"] + ["%.18e"] * 3)
    read_back(work, "np.csv", [(int(i), list(r)) for i, r in zip(ids, rows)])

    # A dataset as FluCoMa lays it out: ids are symbols.
    points = {"p1": [0.5, 1.5, 2.5], "p2": [-1.0, 0.0, 1e-7], "7": [9.0, 8.0, 7.0]}
    with open(os.path.join(work, "py-dataset.json"), "w") as f:
        json.dump({"cols": 3, "data": points}, f, indent=2)
    read_back(work, "py-dataset.json", list(points.items()))


def box_writes(work):
    values = [["0.1", "2", "-3.5"], ["1e-7", "0.33333334", "1e30"], ["0", "-0.", "65504"]]
    keys = ["a", 5, "b c"]
    lines = ["new d vok.dist @quiet 1"]
    lines += [f"send d 1 {quoted(k)} {' '.join(v)}" if isinstance(k, str)
              else f"send d 1 {k} {' '.join(v)}" for k, v in zip(keys, values)]
    lines += ["send d 0 write box.csv", "send d 0 remove 5", "send d 0 write box.json dataset"]
    events = run(work, lines)
    check(not [e for e in events if e["type"] == "error"], f"box writes: {events}")
    # the float atoms, exactly, as doubles
    want = np.array([[atom(float(x)) for x in row] for row in values])
    got = np.loadtxt(os.path.join(work, "box.csv"), delimiter=",", usecols=range(1, 4))
    check(got.dtype == np.float64 and np.array_equal(got, want),
          f"numpy.loadtxt reads {got.tolist()}, the box holds {want.tolist()}")
    with open(os.path.join(work, "box.csv"), newline="") as f:
        read_keys = [row[0] for row in csv.reader(f)]
    check(read_keys == ["a", "5", "b c"], f"csv keys {read_keys}")
    with open(os.path.join(work, "box.json")) as f:
        dataset = json.load(f)
    check(dataset["cols"] == 3 and list(dataset["data"]) == ["a", "b c"],
          f"dataset {dataset}")
    for k, row in (("a", want[0]), ("b c", want[2])):
        check(dataset["data"].get(k) == list(row), f"dataset {k}: {dataset['data'].get(k)}")


def damaged(work):
    with open(os.path.join(work, "bad.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerows([["a", 1, 2], ["b", 3, 4], ["c", 5, "five"]])
    with open(os.path.join(work, "bad-dataset.json"), "w") as f:
        json.dump({"cols": 2, "data": {"a": [1, 2], "b": [3]}}, f)
    for name, error in (("bad.csv", 'read bad.csv: record 3: value 2 is "five", not a number'),
                        ("bad-dataset.json",
                         'read bad-dataset.json: record 2: the point holds 1 value, '
                         'not "cols" 2')):
        events = run(work, ["new d vok.dist @quiet 1", "send d 1 x 9 9", f"send d 0 read {name}",
                            "send d 0 size", "send d 0 get x"])
        errors = [e["text"] for e in events if e["type"] == "error"]
        sent = [(e["sel"], e["atoms"]) for e in events if e["type"] == "out"]
        check(errors == [error], f"{name}: {errors}")
        check(sent == [("size", [1]), ("values", ["x", 9.0, 9.0])], f"{name}: {sent}")


with tempfile.TemporaryDirectory() as work:
    python_writes(work)
    box_writes(work)
    damaged(work)
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("files of Python, csv and numpy read as written; numpy and json read the box's files "
      "exactly; damaged files change nothing")
