# The line statistics of the time-series table by Python's statistics module: reads JSON lists of
# values, prints for each [n, sum, mean, stdev, cv, upper, lower] with stdev and after as null for n < 2.
import json
import statistics
import sys

out = []
for values in json.loads(sys.argv[1]):
    n = len(values)
    total = sum(values)
    mean = total / n if n else None
    if n < 2:
        out.append([n, total, mean, None, None, None, None])
        continue
    sd = statistics.stdev(values)
    out.append([n, total, mean, sd, sd / mean if mean > 1e-37 else None, mean + 3 * sd, mean - 3 * sd])
print(json.dumps(out))
