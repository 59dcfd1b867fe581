#!/usr/bin/env python3
"""End to end through zamhost, with model files on disk.

Two cases, each run against one or more builds (the build folders are the arguments,
so a build before a change and one after it run side by side in one session):

  run   zamhost --run of a report + STEP list over N ticked parts whose files lie in the
        working folder; the figure is the time per model at 2 000 parts divided by the
        time per model at 200 parts (flat is 1.0).
  open  zamhost --open of an assembly of N part components, every one a file of the
        working folder; the figure is the time at 10 000 components.

Every run starts from a freshly written folder. Runs of all builds and sizes are
interleaved in a random order; each figure is the median of --repeat runs (at least 5).
Every run is checked: the exit code, the report's rows and the STEP files written.

  bench/bench_zamhost.py build/bench [build-before/bench] [--repeat 5]
"""
import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

REPORT_LIST = """<list>
  <head>
    <a type="openCSVReport" version="3" name="R" overwrite="true" sep="sem" file="@curworkdir@/report.csv"/>
  </head>
  <body>
    <a type="reportModeldata" version="3" reporter="R" forPRT="true" forASM="true" forDRW="true" mdlname="true"/>
    <a type="exportStep" version="4" forPRT="true" forASM="true" folderFromModel="true" file="@mdln@"/>
  </body>
  <filter/>
  <foot/>
</list>
"""


def model_json(name, kind, components=()):
    model = {"format": "zam-model", "formatVersion": 1, "name": name, "type": kind,
             "modifiable": True,
             "features": [{"id": 1, "type": 923, "name": "DTM1", "status": 0}],
             "content": {}}
    if components:
        placement = [1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0]
        model["features"] += [{"id": 10 + i, "type": 1000, "name": c, "status": 0}
                              for i, c in enumerate(components)]
        model["content"]["components"] = [
            {"feature": 10 + i, "model": c, "type": "part", "placement": placement}
            for i, c in enumerate(components)]
    return json.dumps(model)


def prepare(root, parts, assembly):
    if os.path.exists(root):
        shutil.rmtree(root)
    for sub in ("conf", "zpk", "tmp", "work"):
        os.makedirs(os.path.join(root, sub))
    with open(os.path.join(root, "conf", "zam_main.cfg"), "w") as f:
        f.write(f"zam_zpk_path={root}/zpk/\nzam_temp_path={root}/tmp/\nzam_delete_log_files=0\n")
    with zipfile.ZipFile(os.path.join(root, "zpk", "bench.zpk"), "w") as z:
        z.writestr("system/index.velmor", "Bench\n")
        for folder in ("models", "reports", "checklist"):
            z.writestr(folder + "/readme.txt", folder + "\n")
        z.writestr("actionlists/report.xml", REPORT_LIST)
    names = [f"P{i:05d}" for i in range(parts)]
    for n in names:
        with open(os.path.join(root, "work", n.lower() + ".prt.1"), "w") as f:
            f.write(model_json(n, "part"))
    if assembly:
        with open(os.path.join(root, "work", "top.asm.1"), "w") as f:
            f.write(model_json("TOP", "assembly", names))
    return names


def zamhost(build, root, arguments):
    # Each build with its own host library, also when its folder was copied elsewhere.
    env = dict(os.environ, ZAM_CONF_DIR=root + "/", APPDATA=root,
               LD_LIBRARY_PATH=os.path.join(build, "lib"))
    command = [os.path.join(build, "bin", "zamhost"), "--reg", os.path.join(build, "zam.reg"),
               "--workdir", os.path.join(root, "work")] + arguments
    start = time.perf_counter()
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"zamhost failed ({done.returncode}):\n" + done.stdout.decode(errors="replace")[-3000:])
    return elapsed, done.stdout.decode(errors="replace")


def run_case(build, root, parts):
    names = prepare(root, parts, assembly=False)
    ticks = []
    for n in names:
        ticks += ["--tick", n.lower() + ".prt"]
    elapsed, out = zamhost(build, root, ["--run", "bench.zpk", "report.xml"] + ticks)
    if "zamhost: run bench.zpk report.xml: 0" not in out:
        sys.exit("the run did not start:\n" + out[-3000:])
    # Same work on every build: one report row per model and one STEP file each.
    with open(os.path.join(root, "work", "report.csv"), "rb") as f:
        rows = f.read().count(b"\r\n") - 1
    steps = sum(1 for n in os.listdir(os.path.join(root, "work")) if n.endswith(".stp"))
    if rows != parts or steps != parts:
        sys.exit(f"{build}: {rows} report rows and {steps} STEP files for {parts} parts\n" +
                 out[-3000:])
    return elapsed


def open_case(build, root, parts):
    prepare(root, parts, assembly=True)
    elapsed, out = zamhost(build, root, ["--open", "top.asm"])
    return elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("builds", nargs="+")
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--cases", default="run,open")
    parser.add_argument("--run-sizes", default="200,2000")
    parser.add_argument("--open-sizes", default="1000,10000")
    args = parser.parse_args()
    if args.repeat < 5:
        sys.exit("at least five repetitions")
    builds = [os.path.abspath(b) for b in args.builds]
    cases = args.cases.split(",")
    jobs = []
    run_sizes = [int(n) for n in args.run_sizes.split(",")]
    open_sizes = [int(n) for n in args.open_sizes.split(",")]
    if "run" in cases:
        jobs += [("run", b, n) for b in builds for n in run_sizes]
    if "open" in cases:
        jobs += [("open", b, n) for b in builds for n in open_sizes]
    times = {job: [] for job in jobs}
    order = [job for job in jobs for _ in range(args.repeat)]
    random.shuffle(order)
    root = tempfile.mkdtemp(prefix="zam-bench-zamhost-")
    try:
        for job in order:
            case, build, n = job
            work = os.path.join(root, "case")
            times[job].append((run_case if case == "run" else open_case)(build, work, n))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for build in builds:
        print(build)
        if "run" in cases:
            a, b = run_sizes
            small = statistics.median(times[("run", build, a)]) / a
            large = statistics.median(times[("run", build, b)]) / b
            print(f"  run: {small * 1000:.2f} ms per model at {a} parts, "
                  f"{large * 1000:.2f} ms at {b}: ratio {large / small:.2f}")
        if "open" in cases:
            a, b = open_sizes
            small = statistics.median(times[("open", build, a)])
            large = statistics.median(times[("open", build, b)])
            print(f"  open: {small:.2f} s at {a} components, {large:.2f} s at {b}: "
                  f"x{large / small:.1f}")


if __name__ == "__main__":
    main()
