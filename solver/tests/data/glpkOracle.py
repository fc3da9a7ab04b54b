#!/usr/bin/env python3
"""Writes random linear programs with glpsol's answers to them (glpk-utils), as the fixture lpOracle.txt.

Run once by hand from this folder: python3 glpkOracle.py > lpOracle.txt
Each problem records its data and glpsol's status and objective; where glpsol's optimal basis is
nondegenerate both ways the point, duals, reduced costs and ranges are recorded too.
"""
import os
import random
import subprocess
import tempfile

INF = float("inf")


def make_problem(rng, index):
    large = index % 2 == 1
    n = rng.randint(2, 14 if large else 7)
    m = rng.randint(1, 12 if large else 6)
    objsen = rng.choice([1, -1])
    obj = [rng.randint(-6, 6) for _ in range(n)]
    matrix = [[rng.choice([0, 0, rng.randint(-5, 5)]) for _ in range(n)] for _ in range(m)]
    for i in range(m):
        if all(v == 0 for v in matrix[i]):
            matrix[i][rng.randrange(n)] = rng.choice([-2, -1, 1, 3])
    sense = [rng.choice("LLGGE") for _ in range(m)]
    lb, ub = [], []
    for _ in range(n):
        kind = rng.choice(["plus"] * 3 + ["box"] * 4 + ["free", "fixed", "negative", "upper"])
        if kind == "plus":
            lo, up = 0, INF
        elif kind == "box":
            lo = rng.randint(-4, 2)
            up = lo + rng.randint(1, 8)
        elif kind == "free":
            lo, up = -INF, INF
        elif kind == "fixed":
            lo = up = rng.randint(-3, 3)
        elif kind == "negative":
            lo, up = rng.randint(-9, -4), rng.randint(-3, -1)
        else:
            lo, up = -INF, rng.randint(-2, 6)
        lb.append(lo)
        ub.append(up)
    # Mostly feasible: the right-hand sides leave room around a point within the bounds.
    point = [rng.randint(int(max(lo, -5)), int(min(up, 5))) if lo <= 5 and up >= -5 else lo
             for lo, up in zip(lb, ub)]
    rhs = []
    for i in range(m):
        activity = sum(a * x for a, x in zip(matrix[i], point))
        room = {"L": rng.randint(0, 4), "G": -rng.randint(0, 4), "E": 0}[sense[i]]
        rhs.append(activity + room if rng.random() > 0.15 else rng.randint(-8, 12))
    return dict(name=f"p{index}", n=n, m=m, objsen=objsen, obj=obj, matrix=matrix, sense=sense, rhs=rhs,
                lb=lb, ub=ub)


def bound_text(v):
    return "-inf" if v == -INF else ("+inf" if v == INF else str(v))


def write_cplex_lp(p, path):
    # The objective names every column, zeros included, so glpsol numbers the columns as we do.
    def terms(coefficients, zeros=False):
        parts = [f"{'+' if c >= 0 else '-'} {abs(c)} x{j + 1}" for j, c in enumerate(coefficients)
                 if c != 0 or zeros]
        return " ".join(parts) if parts else "0 x1"
    with open(path, "w") as f:
        f.write("Maximize\n" if p["objsen"] == -1 else "Minimize\n")
        f.write(f" obj: {terms(p['obj'], zeros=True)}\n")
        f.write("Subject To\n")
        op = {"L": "<=", "G": ">=", "E": "="}
        for i in range(p["m"]):
            f.write(f" c{i + 1}: {terms(p['matrix'][i])} {op[p['sense'][i]]} {p['rhs'][i]}\n")
        f.write("Bounds\n")
        for j in range(p["n"]):
            lo, up = p["lb"][j], p["ub"][j]
            if lo == up:
                f.write(f" x{j + 1} = {lo}\n")
            else:
                f.write(f" {bound_text(lo)} <= x{j + 1} <= {bound_text(up)}\n")
        f.write("End\n")


def number(text):
    if text == ".":
        return 0.0
    if text in ("+Inf", "-Inf"):
        return INF if text[0] == "+" else -INF
    return float(text)


def parse_ranges(path, m, n):
    """The activity ranges of the rows and the objective-coefficient ranges of the columns."""
    rows, cols = {}, {}
    lines = open(path).read().splitlines()
    k = 0
    while k < len(lines):
        first = lines[k].split()
        if len(first) >= 9 and first[0].isdigit() and (first[1].startswith("c") or first[1].startswith("x")):
            second = lines[k + 1].split()
            name, status = first[1], first[2]
            if name.startswith("c"):
                rows[int(name[1:]) - 1] = (status, number(first[6]), number(second[2]))
            else:
                cols[int(name[1:]) - 1] = (status, number(first[7]), number(second[3]))
            k += 2
        else:
            k += 1
    return [rows[i] for i in range(m)], [cols[j] for j in range(n)]


def solve(p):
    with tempfile.TemporaryDirectory() as folder:
        lp = os.path.join(folder, "p.lp")
        sol = os.path.join(folder, "p.sol")
        rng = os.path.join(folder, "p.rng")
        write_cplex_lp(p, lp)
        subprocess.run(["glpsol", "--lp", lp, "--nopresol", "-w", sol, "--ranges", rng],
                       check=True, capture_output=True)
        rows, cols = [], []
        for line in open(sol):
            f = line.split()
            if f[0] == "s":
                pst, dst, objective = f[4], f[5], float(f[6])
            elif f[0] == "i":
                rows.append((f[2], float(f[3]), float(f[4])))
            elif f[0] == "j":
                cols.append((f[2], float(f[3]), float(f[4])))
        if pst == "n" or pst == "i":
            return dict(status="infeasible")
        if dst == "n" or dst == "i":
            return dict(status="unbounded")
        result = dict(status="optimal", objective=objective, rows=rows, cols=cols)
        if os.path.exists(rng):
            result["ranges"] = parse_ranges(rng, p["m"], p["n"])
        return result


def nondegenerate(p, r):
    """A unique optimal basis: every basic variable strictly inside its bounds, every nonbasic one with a
    nonzero reduced cost, and no fixed column (whose cost-ranging role depends on the solver)."""
    eps = 1e-9
    for j, (st, value, dj) in enumerate(r["cols"]):
        lo, up = p["lb"][j], p["ub"][j]
        if lo == up:
            return False
        if st == "b" and (abs(value - lo) < eps or abs(value - up) < eps):
            return False
        if st != "b" and abs(dj) < eps:
            return False
    for i, (st, value, pi) in enumerate(r["rows"]):
        if st == "b" and abs(value - p["rhs"][i]) < eps:
            return False
        if st != "b" and abs(pi) < eps:
            return False
    return True


def values(vs):
    return " ".join("inf" if v == INF else "-inf" if v == -INF else repr(float(v)) for v in vs)


def main():
    rng = random.Random(20240611)
    print("# Random linear programs with glpsol's answers; written by glpkOracle.py.")
    for index in range(300):
        p = make_problem(rng, index)
        r = solve(p)
        print(f"problem {p['name']} {p['n']} {p['m']} {p['objsen']}")
        print("obj", values(p["obj"]))
        print("sense", " ".join(p["sense"]))
        print("rhs", values(p["rhs"]))
        for row in p["matrix"]:
            print("row", values(row))
        print("lb", values(p["lb"]))
        print("ub", values(p["ub"]))
        print("status", r["status"])
        if r["status"] == "optimal":
            print("objective", repr(r["objective"]))
            if nondegenerate(p, r):
                print("x", values(v for _, v, _ in r["cols"]))
                print("pi", values(d for _, _, d in r["rows"]))
                print("dj", values(d for _, _, d in r["cols"]))
                if "ranges" in r:
                    rows, cols = r["ranges"]
                    print("objlo", values(lo for _, lo, _ in cols))
                    print("objhi", values(hi for _, _, hi in cols))
                    # Right-hand-side ranges only for the rows at their bound (activity ranges of the
                    # basic rows answer another question).
                    print("rhslo", values(lo if st != "BS" else -INF for st, lo, _ in rows))
                    print("rhshi", values(hi if st != "BS" else INF for st, _, hi in rows))
        print("end")


if __name__ == "__main__":
    main()
