#!/usr/bin/env python3
"""zantrix-eval against awk, side by side in one run.

    bench/cli_bench.py [--eval build/native/zantrix-eval] [--baseline OTHER]
                       [--rounds 15] [--doc docs/performance.md]

Two tasks, each over the same file for every contender:

- stream: 10^6 abscissae on standard input, one a line, evaluated in a
  table of 1,000 points, against awk printing twice each abscissa with 17
  digits: awk '{printf "%.17g\\n", $1*2}'.
- load: a CSV file of 10^6 points registered as one table and evaluated
  once, against the same awk line reading the same file (awk -F,).

Each round runs every contender once, in an order that alternates from
round to round, so that the machine's drifting speed weighs on all alike;
the ratio of each round is taken within the round, and the figures are the
medians over the rounds. --baseline adds another build of zantrix-eval
(an earlier one, say) to the same rounds. Output goes to /dev/null.
"""

import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

AWK = ["awk", '{printf "%.17g\\n", $1*2}']
AWK_CSV = ["awk", "-F,", '{printf "%.17g\\n", $2*2}']
BEGIN = "<!-- cli-bench:begin -->"
END = "<!-- cli-bench:end -->"


def write_data(folder):
    rng = random.Random(20261214)
    table = os.path.join(folder, "t1000.csv")
    with open(table, "w") as f:
        f.write("x,y\n")
        f.writelines(f"{k * 0.1!r},{rng.uniform(-5, 5)!r}\n" for k in range(1000))
    abscissae = os.path.join(folder, "abscissae.txt")
    with open(abscissae, "w") as f:
        f.writelines(f"{rng.uniform(-10, 110)!r}\n" for _ in range(10**6))
    big = os.path.join(folder, "t1e6.csv")
    with open(big, "w") as f:
        f.write("x,y\n")
        f.writelines(f"{k * 0.001!r},{rng.uniform(-5, 5)!r}\n" for k in range(10**6))
    return table, abscissae, big


def timed(command, stdin_path):
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as out:
        start = time.perf_counter()
        subprocess.run(command, stdin=stdin, stdout=out, check=True)
        return time.perf_counter() - start


def run_task(contenders, stdin_path, rounds):
    """contenders: [(label, command)]; the first is compared with the others."""
    times = {label: [] for label, _ in contenders}
    for command in (c for _, c in contenders):  # warm the page cache and the programs
        timed(command, stdin_path)
    for r in range(rounds):
        order = contenders if r % 2 == 0 else contenders[::-1]
        for label, command in order:
            times[label].append(timed(command, stdin_path))
    return times


def summary(task, times, reference):
    rows = []
    for label, values in times.items():
        ratios = [a / b for a, b in zip(values, times[reference])]
        rows.append((task, label, statistics.median(values), statistics.median(ratios),
                     min(ratios), max(ratios)))
    return rows


def markdown(rows, rounds, cpu):
    lines = [
        f"Taken {time.strftime('%Y-%m-%dT%H:%M:%S%z')} on {cpu} with `bench/cli_bench.py`, "
        f"{rounds} rounds alternating the contenders; medians over the rounds, each round's "
        "ratio taken within the round (the machine's speed drifts; only these ratios count).",
        "",
        "| task | contender | s (median) | / awk (median) | / awk (min - max) |",
        "|---|---|---:|---:|---:|",
    ]
    for task, label, seconds, ratio, lo, hi in rows:
        lines.append(f"| {task} | {label} | {seconds:.3f} | {ratio:.2f} | {lo:.2f} - {hi:.2f} |")
    return "\n".join(lines) + "\n"


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "an unknown processor"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--eval", default="build/native/zantrix-eval")
    parser.add_argument("--baseline", help="another zantrix-eval to time in the same rounds")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--doc", help="write the table between the markers in this file")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        table, abscissae, big = write_data(folder)
        programs = [("zantrix-eval", args.eval)]
        if args.baseline:
            programs.append(("baseline", args.baseline))
        stream = run_task([("awk", AWK)] + [(l, [p, table]) for l, p in programs], abscissae,
                          args.rounds)
        load = run_task([("awk", AWK_CSV)] + [(l, [p, big, "--at", "1"]) for l, p in programs],
                        big, args.rounds)
    rows = summary("10^6 abscissae on standard input, 1,000-point table", stream, "awk")
    rows += summary("load a CSV file of 10^6 points", load, "awk")
    text = markdown(rows, args.rounds, cpu_model())
    sys.stdout.write(text)
    if args.doc:
        with open(args.doc) as f:
            page = f.read()
        start, end = page.index(BEGIN) + len(BEGIN), page.index(END)
        with open(args.doc, "w") as f:
            f.write(page[:start] + "\n" + text + page[end:])


if __name__ == "__main__":
    main()
