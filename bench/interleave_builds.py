#!/usr/bin/env python3
"""One Google Benchmark program of several builds, run side by side.

Each round runs the program of every build once, the builds in a random order, each with
its own host library (LD_LIBRARY_PATH), and its cases interleaved inside the run. Prints
the median CPU time of every case per build over all rounds, and for cases that differ only
in their last argument, the ratio of each to the first.

  bench/interleave_builds.py bench_model_table build/bench build-before/bench [--rounds 5]
      [--filter /1000] [--repetitions 3]
"""
import argparse
import json
import os
import random
import statistics
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("builds", nargs="+")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--filter", default="")
    args = parser.parse_args()
    if args.rounds * args.repetitions < 5:
        sys.exit("at least five runs of every case")
    builds = [os.path.abspath(b) for b in args.builds]
    times = {b: {} for b in builds}
    for _ in range(args.rounds):
        order = builds[:]
        random.shuffle(order)
        for build in order:
            env = dict(os.environ, LD_LIBRARY_PATH=os.path.join(build, "lib"))
            command = [os.path.join(build, "bench", args.program),
                       f"--benchmark_repetitions={args.repetitions}",
                       "--benchmark_enable_random_interleaving=true", "--benchmark_format=json"]
            if args.filter:
                command.append(f"--benchmark_filter={args.filter}")
            done = subprocess.run(command, env=env, capture_output=True, text=True)
            if done.returncode != 0:
                sys.exit(f"{build}: {args.program} failed:\n{done.stderr[-3000:]}")
            for case in json.loads(done.stdout)["benchmarks"]:
                if case.get("run_type") == "iteration":
                    times[build].setdefault(case["name"], []).append(case["cpu_time"])
    for build in builds:
        print(build)
        medians = {name: statistics.median(t) for name, t in times[build].items()}
        first = {}
        for name in sorted(medians, key=lambda n: (n.rsplit("/", 1)[0], int(n.rsplit("/", 1)[-1])
                                                   if n.rsplit("/", 1)[-1].isdigit() else 0)):
            family = name.rsplit("/", 1)[0]
            base = first.setdefault(family, medians[name])
            print(f"  {name}: {medians[name]:.3f} (median of {len(times[build][name])}), "
                  f"x{medians[name] / base:.2f} of the first")


if __name__ == "__main__":
    main()
