#!/usr/bin/env python3
"""Independent checks of the result forms over a dump of the model's result arrays.

usage: resultsOracle.py <check> <dump.json>; prints what disagrees and exits 1, or exits 0.
"""
import datetime
import json
import math
import sys

DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
FACTOR = [d * 0.0864 for d in DAYS]
problems = []


def date_of(text):
    return datetime.date.fromisoformat(text)


def month_after(start, months):
    m = start.month - 1 + months
    return datetime.date(start.year + m // 12, m % 12 + 1, start.day)


def statistics(dump, values, convert, scale=1.0):
    start, first, last, n = date_of(dump["start"]), date_of(dump["from"]), date_of(dump["to"]), dump["N"]
    chosen = []
    for i, v in enumerate(values):
        d = month_after(start, i % n)
        if first <= d <= last:
            chosen.append(v * (FACTOR[d.month - 1] if convert else 1.0))
    if not chosen:
        return 0.0, 0.0
    mean = math.fsum(chosen) / len(chosen)
    sd = math.sqrt(math.fsum((x - mean) ** 2 for x in chosen) / (len(chosen) - 1)) if len(chosen) > 1 else 0.0
    return mean * scale, sd * scale


def cell_numbers(text):
    text = text.strip()
    if not text:
        return None, None
    if "(" in text:
        mean, sd = text.split("(")
        return float(mean), float(sd.rstrip(")"))
    return float(text), None


def expect_cell(where, text, mean, sd, show_sd=True):
    got_mean, got_sd = cell_numbers(text)
    if mean == 0 and (sd <= 1e-4 or not show_sd):
        if got_mean is not None:
            problems.append(f"{where}: '{text}' should be empty")
        return
    if got_mean is None or abs(got_mean - mean) > 0.0005 + 1e-9 * abs(mean):
        problems.append(f"{where}: '{text}' but the mean is {mean:.6f}")
    want_sd = show_sd and sd > 1e-4
    if want_sd != (got_sd is not None) or (want_sd and abs(got_sd - sd) > 0.0005 + 1e-9 * sd):
        problems.append(f"{where}: '{text}' but the standard deviation is {sd:.6f}")


def expect_total(where, text, value):
    if len(text) < 12 or text != text.rjust(12) or abs(float(text) - value) > 0.0005 + 1e-9 * abs(value):
        problems.append(f"{where}: '{text}' but the total is {value:.6f}")


RESERVOIR_ROWS = [("runoff", False), ("rainfall", False), ("aqueduct_in", True), ("river_in", True),
                  ("aquifer_in", True), ("external_in", True), ("returned", False), ("leakage", False),
                  ("evaporation", False), ("aqueduct_out", True), ("river_out", True), ("supply", False),
                  ("irrigation", False), ("spill", False), ("system_loss", True)]


def storage_change(reservoir, n):
    s = reservoir["arrays"]["storage"]
    return [s[i] - (reservoir["init"] if i % n == 0 else s[i - 1]) for i in range(len(s))]


def check_reservoirs(dump):
    grid, n = dump["reservoir_grid"], dump["N"]
    totals = [0.0] * 17
    for k, reservoir in enumerate(dump["reservoirs"]):
        col, means = k + 1, [0.0] * 17
        arrays = reservoir["arrays"]
        for row, (name, convert) in enumerate(RESERVOIR_ROWS, start=1):
            means[row], sd = statistics(dump, arrays[name], convert)
            expect_cell(f"{reservoir['name']} row {row}", grid[row][col], means[row], sd)
        means[16], sd = statistics(dump, storage_change(reservoir, n), False)
        expect_cell(f"{reservoir['name']} storage usage", grid[16][col], means[16], sd)
        balance = sum(means[1:8]) - sum(means[8:16]) - means[16]
        expect_total(f"{reservoir['name']} verification", grid[17][col], balance)
        for row, name in ((19, "level"), (20, "storage")):
            mean, sd = statistics(dump, arrays[name], False)
            expect_cell(f"{reservoir['name']} {name}", grid[row][col], mean, sd)
        for row in range(1, 17):
            totals[row] += means[row]
        # Every step of the run closes: what came in, less what left, is what the storage gained.
        change = storage_change(reservoir, n)
        for i in range(len(change)):
            flow = [arrays[name][i] * (FACTOR[month_after(date_of(dump["start"]), i % n).month - 1] if convert else 1)
                    for name, convert in RESERVOIR_ROWS]
            residual = math.fsum(flow[:7]) - math.fsum(flow[7:]) - change[i]
            if abs(residual) > 1e-9:
                problems.append(f"{reservoir['name']} step {i + 1} does not close: residual {residual:.3e}")
                break
    col = len(dump["reservoirs"]) + 1
    for row in range(1, 17):
        expect_total(f"TOTAL row {row}", grid[row][col], totals[row])
    expect_total("TOTAL verification", grid[17][col], sum(totals[1:8]) - sum(totals[8:16]) - totals[16])


NODE_COLUMNS = [("aqueduct_in", True), ("river_in", True), ("aquifer_in", True), ("external_in", True),
                ("returned", False), ("aqueduct_out", True), ("river_out", True), ("supply", False),
                ("irrigation", False), ("system_loss", True)]


def check_nodes(dump):
    grid = dump["node_grid"]
    totals = [0.0] * 11
    for k, node in enumerate(dump["nodes"]):
        row, means = k + 1, [0.0] * 11
        if grid[row][0] != node["name"]:
            problems.append(f"node row {row} is '{grid[row][0]}', not {node['name']}")
        for col, (name, convert) in enumerate(NODE_COLUMNS, start=1):
            if name not in node["arrays"]:
                if grid[row][col].strip():
                    problems.append(f"{node['name']} column {col} should be empty for a junction")
                continue
            means[col], sd = statistics(dump, node["arrays"][name], convert)
            expect_cell(f"{node['name']} column {col}", grid[row][col], means[col], sd)
            totals[col] += means[col]
        expect_total(f"{node['name']} verification", grid[row][11], sum(means[1:6]) - sum(means[6:11]))
    last = len(dump["nodes"]) + 1
    for col in range(1, 11):
        expect_total(f"node TOTAL column {col}", grid[last][col], totals[col])
    expect_total("node TOTAL verification", grid[last][11], sum(totals[1:6]) - sum(totals[6:11]))


def check_conduits(dump):
    grid = dump["conduit_grid"]
    inflow = outflow = losses = 0.0
    for k, conduit in enumerate(dump["conduits"]):
        row, arrays = k + 1, conduit["arrays"]
        lost = arrays.get("losses", [0.0] * len(arrays["discharge"]))
        mean, sd = statistics(dump, [q + l for q, l in zip(arrays["discharge"], lost)], True)
        expect_cell(f"{conduit['name']} inflow", grid[row][1], mean, sd)
        inflow += mean
        mean, sd = statistics(dump, arrays["discharge"], True)
        expect_cell(f"{conduit['name']} outflow", grid[row][2], mean, sd)
        outflow += mean
        if "losses" in arrays:
            mean, sd = statistics(dump, arrays["losses"], True)
            expect_cell(f"{conduit['name']} losses", grid[row][3], mean, sd)
            losses += mean
        elif grid[row][3].strip():
            problems.append(f"{conduit['name']} has no losses to show")
        if conduit["kind"] == "river":
            if grid[row][5] != "Unlimited".rjust(12):
                problems.append(f"{conduit['name']} capacity '{grid[row][5]}'")
        else:
            expect_total(f"{conduit['name']} capacity", grid[row][5], statistics(dump, arrays["capacity"], True)[0])
    last = len(dump["conduits"]) + 1
    expect_total("conduit TOTAL inflow", grid[last][1], inflow)
    expect_total("conduit TOTAL outflow", grid[last][2], outflow)
    expect_total("conduit TOTAL losses", grid[last][3], losses)
    expect_total("conduit TOTAL balance", grid[last][4], inflow - (outflow + losses))


def check_energy(dump):
    grid = dump["energy_grid"]
    t, p, b = len(dump["turbines"]), len(dump["pumps"]), len(dump["groups"])
    row = 2
    sums = {"turbine": [0.0] * 7, "pump": [0.0] * 7, "group": [0.0] * 7}
    for kind, units, first in (("turbine", dump["turbines"], 2), ("pump", dump["pumps"], t + 5),
                               ("group", dump["groups"], t + p + 8)):
        for k, unit in enumerate(units):
            row, arrays, s = first + k, unit["arrays"], sums[kind]
            if kind != "group":
                mean, sd = statistics(dump, arrays["specific"], False)
                expect_cell(f"{unit['name']} specific energy", grid[row][1], mean, sd)
            else:
                expect_cell(f"{unit['name']} specific energy", grid[row][1], unit["spec"], 0.0)
            mean, sd = statistics(dump, arrays["discharge"], True)
            expect_cell(f"{unit['name']} discharge", grid[row][2], mean, sd)
            s[2] += mean
            mean, sd = statistics(dump, arrays["energy"], False, 1e-6)
            col = 4 if kind == "turbine" else 3
            expect_cell(f"{unit['name']} energy", grid[row][col], mean, sd)
            s[col] += mean
            if kind != "turbine":
                mean, sd = statistics(dump, arrays["cost"], False, 1e-3)
                expect_cell(f"{unit['name']} cost", grid[row][5], mean, sd)
                s[5] += mean
                expect_cell(f"{unit['name']} activation", grid[row][6], unit["activation"], 0.0)
        subtotal = first + len(units)
        if grid[subtotal][0] != "SUB TOTAL":
            problems.append(f"row {subtotal} is '{grid[subtotal][0]}', not SUB TOTAL")
        for col in ((2, 4) if kind == "turbine" else (2, 3, 5)):
            expect_total(f"{kind} SUB TOTAL column {col}", grid[subtotal][col], sums[kind][col])
    total = t + p + b + 10
    expect_total("TOTAL discharge", grid[total][2], sums["turbine"][2] + sums["pump"][2] + sums["group"][2])
    expect_total("TOTAL consumption", grid[total][3], sums["pump"][3] + sums["group"][3])
    expect_total("TOTAL production", grid[total][4], sums["turbine"][4])
    expect_total("TOTAL cost", grid[total][5], sums["pump"][5] + sums["group"][5])


def check_failures(dump):
    h, years, s = dump["H"], dump["Y"], dump["S"]
    for i, target in enumerate(dump["targets"], start=1):
        row = dump["failure_grid"][i]
        flags = target["failed"]
        failed_years = [[any(flags[(hh * years + y) * s:(hh * years + y + 1) * s]) for y in range(years)]
                        for hh in range(h)]
        mean_failure = sum(map(sum, failed_years)) / (h * years)
        max_failure = max(sum(failed_years[hh][y] for hh in range(h)) / h for y in range(years))
        deficits, counts = target["deficits"], target["counts"]
        year_deficit = [math.fsum(deficits[y]) / h for y in range(years)]
        worst = max([deficits[y][m] / counts[y][m] for y in range(years) for m in range(s) if counts[y][m] > 0],
                    default=0.0)
        expected = [f"{mean_failure:.3f}".rjust(10), f"{max_failure:.3f}".rjust(10), str(sum(flags)),
                    f"{math.fsum(year_deficit) / years:.3f}".rjust(10)]
        if target["category"] in (1, 2):
            expected += [f"{max(year_deficit):.3f}".rjust(10), f"{worst:.3f}".rjust(10)]
        else:
            expected += ["-", "-"]
        if row[1:] != expected:
            problems.append(f"target {i}: {row[1:]} but computed {expected}")


def rank(h, p):
    # Nearest integer to H x p, an exact half to the even one, in exact decimal arithmetic.
    from decimal import Decimal, ROUND_HALF_EVEN
    return int((Decimal(h) * Decimal(p)).quantize(Decimal(1), rounding=ROUND_HALF_EVEN))


def check_curves(dump):
    h, n = dump["H"], dump["N"]
    ranks = [max(rank(h, p), 1) for p in ("0.05", "0.2", "0.5", "0.8", "0.95")]
    ranks[4] = rank(h, "0.95")
    for mode in ("volume", "level"):
        values = dump[mode]
        for m in range(dump["horizon"]):
            month = sorted(values[hh * n + m] for hh in range(h))
            for k in range(5):
                got = dump["curves_" + mode][k][m]
                if abs(got - month[ranks[k] - 1]) > 1e-12:
                    problems.append(f"{mode} curve {k} month {m + 1}: {got} not {month[ranks[k] - 1]}")


def check_energy_form(dump):
    for unit in dump["units"]:
        energy, reliability = unit["energy"], dump["reliability"]
        years = len(energy) // 12
        for k in range(12):
            e = [energy[i * 12 + k] for i in range(years)]
            ascending = sorted(e)
            # The value reached or exceeded with the reliability: at least that share lies at or above it.
            firm = ascending[years - 1 - int(round_half_even((years - 1) * reliability / 100))]
            share = sum(1 for x in e if x >= firm) / years
            if share * 100 < reliability - 100 / years:
                problems.append(f"{unit['name']} month {k + 1}: firm {firm} is reached only {share:.2%}")
            mean = math.fsum(e[:-1]) / (years - 1) if years > 1 else e[0]
            secondary = max(mean - firm, 0.0)
            got_firm, got_secondary = unit["bars"][k]
            if abs(got_firm - firm / 1e6) > 1e-12 or abs(got_secondary - secondary / 1e6) > 1e-9:
                problems.append(f"{unit['name']} month {k + 1}: bars {got_firm}, {got_secondary} "
                                f"not {firm / 1e6}, {secondary / 1e6}")


def round_half_even(x):
    from decimal import Decimal, ROUND_HALF_EVEN
    return Decimal(repr(x)).quantize(Decimal(1), rounding=ROUND_HALF_EVEN)


CHECKS = {"reservoirs": check_reservoirs, "nodes": check_nodes, "conduits": check_conduits,
          "energy": check_energy, "failures": check_failures, "curves": check_curves,
          "energy_form": check_energy_form}

if __name__ == "__main__":
    with open(sys.argv[2], encoding="utf-8") as f:
        CHECKS[sys.argv[1]](json.load(f))
    if problems:
        print("\n".join(problems[:30]))
        sys.exit(1)
