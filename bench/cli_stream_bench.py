#!/usr/bin/python3
"""zantrix-eval streaming abscissae from standard input: a large table against a small one.

    /usr/bin/python3 bench/cli_stream_bench.py [--eval build/native/zantrix-eval]
        [--baseline OTHER] [--rounds 11] [--count 2000000] [--small 1000]
        [--large 1000000] [--goal 1.5] [--json FILE] [--smoke]

The row measured: --count random abscissae on standard input, one a line,
answered by zantrix-eval from a table of --large points and from one of
--small points; the figure is the time with the large table over the time
with the small one. Beside it, the same without what loading the tables
costs (each table also run with empty standard input, and that time taken
off): what is left is the streaming itself. zantrix-eval reads the
abscissae of a file on standard input while its tables load, so the
whole run hides part of the load; the figure without the load takes the
whole load off and is the lower of the two then. The load of the large
table alone over the small table's whole run is what the whole run
would add to 1 were nothing read while the table loads.

Both tables come in two spacings, uniform and irregular (random steps of
up to 1 to 10 between neighbours). Every round draws fresh abscissae,
uniform over the table's span and 1% beyond each end, the same file for
every run of the round, so each round's ratio is taken within the round
(paired); the runs alternate their order from round to round, so that the
machine's drifting speed weighs on all alike. The figures are the median
over the rounds, with the lowest and highest. --baseline adds another
zantrix-eval (an earlier build, say) to the same rounds. Output goes to
/dev/null. --smoke runs small sizes for two rounds and checks only that
the program answers every abscissa. --json writes zantrix-eval's rows
for bench/goals: the ratio is the whole run's, large over small, with the
ratio without the load beside it, and the ns an abscissa of both runs.
"""

import argparse
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

from paired import quartiles


# Every table spans [0, SPAN], so one file of abscissae serves both sizes.
SPAN = 1000.0


def write_table(path, points, irregular, rng):
    """A table of `points` points over [0, SPAN], its steps all alike or,
    irregular, drawn from 1 to 10 before they are scaled to the span."""
    steps = [rng.uniform(1, 10) if irregular else 1.0 for _ in range(points - 1)]
    scale = SPAN / sum(steps)
    x = 0.0
    with open(path, "w") as f:
        f.write("x,y\n")
        for k in range(points):
            f.write(f"{min(x, SPAN)!r},{rng.uniform(-5, 5)!r}\n")
            if k < len(steps):
                x += steps[k] * scale


def write_abscissae(path, count, lo, hi, rng):
    """`count` abscissae uniform over [lo, hi] widened by 1% at each end."""
    margin = (hi - lo) * 0.01
    a, b = lo - margin, hi + margin
    with open(path, "w") as f:
        f.write("\n".join(repr(rng.uniform(a, b)) for _ in range(count)))
        f.write("\n")


def timed(command, stdin_path):
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as out:
        start = time.perf_counter()
        subprocess.run(command, stdin=stdin, stdout=out, check=True)
        return time.perf_counter() - start


def spread(values):
    return statistics.median(values), min(values), max(values)


def records(results, count, small, large):
    """zantrix-eval's rows (not the baseline's) in bench/goals' layout."""
    rows = []
    for (label, spacing), row in results.items():
        if label != "zantrix-eval":
            continue
        rows.append({"what": "zantrix-eval streaming", "order": "random", "n": large,
                     "spacing": spacing,
                     "ns": {f"{large:,} points": statistics.median(row["large"]) / count * 1e9,
                            f"{small:,} points": statistics.median(row["small"]) / count * 1e9},
                     "ratio": quartiles(row["whole"]),
                     "beside": {"without the load": quartiles(row["stream"])}})
    return rows


def measure(programs, tables, count, rounds, folder, rng):
    """Times every program on every spacing's small and large table, with
    the abscissae of the round and with none. Returns {(program, spacing):
    {"whole": [ratio a round], "stream": [...], "small": [s], "large": [s],
    "load": [the large table's load alone over the small table's run]}}."""
    empty = os.path.join(folder, "empty.txt")
    open(empty, "w").close()
    abscissae = os.path.join(folder, "abscissae.txt")
    results = {}
    # A run of each first: the page cache holds the files, the programs
    # are loaded.
    for _, program in programs:
        for small, large in tables.values():
            timed([program, "-q", small], empty)
            timed([program, "-q", large], empty)
    for r in range(rounds):
        for spacing, (small, large) in tables.items():
            write_abscissae(abscissae, count, 0.0, SPAN, rng)
            runs = [(label, program, size, path, stdin)
                    for label, program in programs
                    for size, path in (("small", small), ("large", large))
                    for stdin in (abscissae, empty)]
            if r % 2:
                runs.reverse()
            took = {}
            for label, program, size, path, stdin in runs:
                took[label, size, stdin == empty] = timed([program, "-q", path], stdin)
            for label, _ in programs:
                row = results.setdefault((label, spacing), {"whole": [], "stream": [], "small": [],
                                                            "large": [], "load": []})
                small_t, large_t = took[label, "small", False], took[label, "large", False]
                small_load, large_load = took[label, "small", True], took[label, "large", True]
                row["whole"].append(large_t / small_t)
                row["stream"].append((large_t - large_load) / max(small_t - small_load, 1e-9))
                row["small"].append(small_t)
                row["large"].append(large_t)
                row["load"].append(large_load / small_t)
    return results


def smoke(program, folder):
    """Every abscissa answered once, in order, from both kinds of table."""
    rng = random.Random(1)
    for irregular in (False, True):
        table = os.path.join(folder, "smoke.csv")
        write_table(table, 50, irregular, rng)
        abscissae = os.path.join(folder, "smoke.txt")
        write_abscissae(abscissae, 5000, 0.0, SPAN, rng)
        with open(abscissae, "rb") as stdin:
            out = subprocess.run([program, "-q", table], stdin=stdin, capture_output=True,
                                 check=True).stdout.decode().splitlines()
        with open(abscissae) as f:
            asked = [float(v) for v in f.read().split()]
        got = [float(line.split(", ")[1]) for line in out]
        if got != asked:
            sys.exit(f"FAIL: {len(got)} answers for {len(asked)} abscissae, or out of order")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--eval", default="build/native/zantrix-eval")
    parser.add_argument("--baseline", help="another zantrix-eval to time in the same rounds")
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--count", type=int, default=2_000_000)
    parser.add_argument("--small", type=int, default=1000)
    parser.add_argument("--large", type=int, default=1_000_000)
    parser.add_argument("--goal", type=float, default=1.5)
    parser.add_argument("--seed", type=int, default=None, help="default: a fresh one each run")
    parser.add_argument("--json", help="write zantrix-eval's rows for bench/goals")
    parser.add_argument("--smoke", action="store_true")
    args = parser.parse_args()
    if args.smoke:
        args.rounds, args.count, args.small, args.large = 2, 20_000, 100, 10_000

    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 32)
    rng = random.Random(seed)
    programs = [("zantrix-eval", args.eval)]
    if args.baseline:
        programs.append(("baseline", args.baseline))
    with tempfile.TemporaryDirectory() as folder:
        if args.smoke:
            for _, program in programs:
                smoke(program, folder)
        tables = {}
        for spacing in ("uniform", "irregular"):
            paths = []
            for size in (args.small, args.large):
                path = os.path.join(folder, f"{spacing}-{size}.csv")
                write_table(path, size, spacing == "irregular", rng)
                paths.append(path)
            tables[spacing] = tuple(paths)
        results = measure(programs, tables, args.count, args.rounds, folder, rng)

    print(f"zantrix-eval, {args.count:,} random abscissae on standard input (1% beyond each "
          f"end), a {args.large:,}-point table over a {args.small:,}-point one; {args.rounds} "
          f"rounds, fresh abscissae each, paired and alternating (seed {seed}). Goal: "
          f"<= {args.goal} for the whole run.")
    print()
    print("| program | spacing | s, small (median) | s, large (median) | whole run: large / small "
          "(median, min - max) | without the load (median, min - max) | the large table's load "
          "alone / small | goal |")
    print("|---|---|---:|---:|---:|---:|---:|---|")
    for (label, spacing), row in results.items():
        whole, lo, hi = spread(row["whole"])
        stream, slo, shi = spread(row["stream"])
        met = "met" if whole <= args.goal else "**not met**"
        print(f"| {label} | {spacing} | {statistics.median(row['small']):.3f} | "
              f"{statistics.median(row['large']):.3f} | {whole:.2f} ({lo:.2f} - {hi:.2f}) | "
              f"{stream:.2f} ({slo:.2f} - {shi:.2f}) | {statistics.median(row['load']):.2f} | "
              f"{met} |")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"context": {"program": "bench/cli_stream_bench.py", "eval": args.eval,
                                   "python": sys.version.split()[0],
                                   "date": time.strftime("%Y-%m-%dT%H:%M:%S%z"),
                                   "rounds": args.rounds, "count": args.count, "seed": seed},
                       "rows": records(results, args.count, args.small, args.large)},
                      f, indent=1)


if __name__ == "__main__":
    main()
