#!/usr/bin/python3
"""HiGHS's times on the members that solver_stage_bench --write DIR wrote (solver-case JSON files named
FAMILY-INDEX.json), through scipy.optimize.linprog with method 'highs', per family: the total and median
seconds of the calls and the statuses. The call's own overhead (about 0.1 ms to a few ms) is counted.
    highsTimes.py DIR   (Debian's python3 with python3-scipy)"""
import glob
import json
import os
import statistics
import sys
import time
from collections import defaultdict

import numpy as np
from scipy.optimize import linprog
from scipy.sparse import csc_matrix, vstack

NONE = 1e30


def solve(case):
    n, m = case["n"], case["m"]
    rows, cols, values = [], [], []
    for j, (index, value) in enumerate(case["cols"]):
        rows += [int(i) for i in index]
        cols += [j] * len(index)
        values += value
    a = csc_matrix((values, (rows, cols)), shape=(m, n)).tocsr()
    sense = case["sense"]
    rhs = np.array(case["rhs"], dtype=float)
    upper = [i for i in range(m) if sense[i] == "L"]
    lower = [i for i in range(m) if sense[i] == "G"]
    equal = [i for i in range(m) if sense[i] == "E"]
    a_ub = None
    b_ub = None
    if upper or lower:
        parts = []
        right = []
        if upper:
            parts.append(a[upper])
            right.append(rhs[upper])
        if lower:
            parts.append(-a[lower])
            right.append(-rhs[lower])
        a_ub = vstack(parts).tocsr()
        b_ub = np.concatenate(right)
    a_eq = a[equal] if equal else None
    b_eq = rhs[equal] if equal else None
    bounds = [(None if lo <= -NONE else lo, None if up >= NONE else up) for lo, up in zip(case["lb"], case["ub"])]
    c = np.array(case["obj"], dtype=float) * case["objsen"]
    start = time.perf_counter()
    result = linprog(c, A_ub=a_ub, b_ub=b_ub, A_eq=a_eq, b_eq=b_eq, bounds=bounds, method="highs")
    return result.status, time.perf_counter() - start


def main():
    folder = sys.argv[1]
    times = defaultdict(list)
    statuses = defaultdict(lambda: defaultdict(int))
    names = {0: "optimal", 2: "infeasible", 3: "unbounded"}
    for path in sorted(glob.glob(os.path.join(folder, "*.json"))):
        family = os.path.basename(path).rsplit("-", 1)[0]
        with open(path) as f:
            case = json.load(f)
        status, seconds = solve(case)
        times[family].append(seconds)
        statuses[family][names.get(status, "other")] += 1
    print(f"{'family':26s} {'members':>7s} {'highs s':>9s} {'med':>9s}  statuses")
    for family in sorted(times):
        counts = " ".join(f"{k} {v}" for k, v in sorted(statuses[family].items()))
        print(f"{family:26s} {len(times[family]):7d} {sum(times[family]):9.3f} "
              f"{statistics.median(times[family]):9.4f}  {counts}")


if __name__ == "__main__":
    main()
