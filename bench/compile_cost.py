#!/usr/bin/env python3
"""CPU time of compiling a fixed sample of the tree's files under variants of the flags.

Reads the compile commands of a configured build folder (compile_commands.json), runs
each sample file's command under every variant with the compiler cache off, and prints
per variant the sum over the files of each file's median user+sys seconds (from
/usr/bin/time, which counts the compiler's children too) and the peak memory of one
compile. CPU time is the figure that holds on a shared machine; wall time does not.

  bench/compile_cost.py build/test [--runs 3] [--jobs 2] [--variants base,g1,pch]
  bench/compile_cost.py build/test --unity tests/engine --runs 3
  bench/compile_cost.py build/test --links test_actions,zamtk --linkers bfd,gold,lld
  bench/compile_cost.py build/test --unity tests/actions --batches 1,4,8,folder --runs 1
  bench/compile_cost.py build/test --targets 'test_*' --runs 1 --jobs 3

Variants (what is changed in the build's own command):
  base      as configured
  g1        -g1 in place of -g: line tables only (sanitizer reports keep file:line)
  g0        no debug information at all (for reference)
  pch       the standard and GoogleTest headers precompiled per target (their cost is
            printed apart: a build pays it once per target)
  g1pch     both
  sections  -ffunction-sections -fdata-sections
With --unity FOLDER, the folder's test files are compiled one by one and as one
translation unit of all of them (as a unity build would), under base and g1.
With --batches as well, the folder's files are compiled in batches of each size given, in
the order of their paths as CMake's unity build batches them (1: one by one, 0: all as one
unit, "folder": one unit per sub-folder, as UNITY_BUILD_MODE GROUP by folder would), with
the build's own flags; printed are the CPU summed over the units and the longest unit.
With --targets, every file the build compiles for the named targets (a trailing * matches
a prefix), precompiled headers aside, is compiled once more with the build's own command:
the CPU per target, summed over its files, and its longest file (in a unity build, the
unity files are the files).
With --links, each target's link command (from ninja) is run with every -fuse-ld=.
The test preset compiles the test programs as a unity build: their files are in
compile_commands.json one by one (for the sample, --unity and --targets on single files)
after `cmake --preset test -DZAM_TEST_UNITY_BUILD=OFF`; configure with ON again after.
"""
import argparse
import json
import os
import random
import re
import shlex
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# Ten test files and ten production files of every layer, small to large.
DEFAULT_SAMPLE = [
    "tests/actions/model/component_positions_test.cpp",
    "tests/actions/relations/relation_lines_test.cpp",
    "tests/host/session/failure_injection_test.cpp",
    "tests/host/toolkit/features/solid_geometry_test.cpp",
    "tests/zamhost/filters/filters_zamhost_test.cpp",
    "tests/zamhost/exports/drawing_exports_zamhost_test.cpp",
    "tests/engine/filters/conditions_test.cpp",
    "tests/reports/model_data/drawing_data_report_test.cpp",
    "tests/foundation/placeholders/placeholder_item_path_test.cpp",
    "tests/shell/dialogs/parameter_watch_test.cpp",
    "host/object/src/pfc.cpp",
    "host/session/src/appearances.cpp",
    "host/toolkit/src/features/dimensions.cpp",
    "host/toolkit/src/exports/export.cpp",
    "host/ui/src/commands.cpp",
    "actions/parameters/parameter_tables.cpp",
    "reports/info_pdf/info_pdf_lists.cpp",
    "engine/filters/conditions_features.cpp",
    "foundation/placeholders/placeholders.cpp",
    "shell/entry_points/startup.cpp",
]

# What a precompiled header of a target holds: headers from outside the tree only, so
# that an edit of our own headers never rebuilds it.
PCH_STD = ["algorithm", "array", "cstdint", "cstdio", "filesystem", "functional", "map",
           "memory", "optional", "set", "string", "string_view", "unordered_map", "vector"]
PCH_TEST = ["gtest/gtest.h", "nlohmann/json.hpp"]
PCH_HOST = ["nlohmann/json.hpp"]


def compiler_argv(entry):
    argv = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    while argv and os.path.basename(argv[0]) in ("ccache", "env"):
        argv = argv[1:]
    return argv


def strip_output(argv):
    """The command without -o FILE, -c SOURCE and dependency-file options."""
    out, skip = [], False
    for i, a in enumerate(argv):
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or (i > 0 and a.endswith((".cpp", ".cxx", ".cc", ".c"))
                                           and not a.startswith("-")):
            continue
        out.append(a)
    return out


def with_debug(argv, level):
    argv = [a for a in argv if not re.fullmatch(r"-g[0-3]?", a)]
    return argv + ([level] if level else [])


def timed(argv, cwd):
    env = dict(os.environ, CCACHE_DISABLE="1", LC_ALL="C")
    with tempfile.NamedTemporaryFile() as report:
        proc = subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%U %S %M"] + argv,
                              cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True)
        if proc.returncode != 0:
            sys.exit(f"failed: {shlex.join(argv)}\n{proc.stderr[-3000:]}")
        user, system, rss = open(report.name).read().split()[-3:]
    return float(user) + float(system), int(rss) // 1024


class Sample:
    def __init__(self, build, root):
        self.build = os.path.abspath(build)
        self.root = os.path.abspath(root)
        with open(os.path.join(self.build, "compile_commands.json")) as f:
            self.entries = {os.path.relpath(e["file"], self.root): e for e in json.load(f)}
        self.scratch = tempfile.mkdtemp(prefix="compile-cost-")

    def entry(self, path):
        if path not in self.entries:
            sys.exit(f"{path}: not in compile_commands.json")
        return self.entries[path]

    def target_of(self, path):
        m = re.search(r"CMakeFiles/([^/]+)\.dir/", self.entry(path)["output"]
                      if "output" in self.entry(path) else self.entry(path)["command"])
        return m.group(1) if m else "unknown"

    def pch(self, path, debug):
        """Precompiles the target's header with the file's flags; returns -include args and cost."""
        e = self.entry(path)
        target = self.target_of(path)
        name = f"{target}{debug or '-g0'}"
        header = os.path.join(self.scratch, name + ".hxx")
        with open(header, "w") as f:
            extra = PCH_TEST if path.startswith("tests/") else PCH_HOST if path.startswith("host/") else []
            for h in PCH_STD + extra:
                f.write(f"#include <{h}>\n")
        gch = header + ".gch"
        argv = with_debug(strip_output(compiler_argv(e)), debug)
        cost = None
        if not os.path.exists(gch):
            cost = timed(argv + ["-x", "c++-header", header, "-o", gch], e["directory"])
        return ["-include", header], name, cost


def run_variants(sample, files, variants, runs, jobs):
    def job(path, variant):
        e = sample.entry(path)
        argv = strip_output(compiler_argv(e))
        extra = []
        if variant in ("g1", "g1pch"):
            argv = with_debug(argv, "-g1")
        elif variant == "g0":
            argv = with_debug(argv, None)
        elif variant == "sections":
            extra = ["-ffunction-sections", "-fdata-sections"]
        if variant in ("pch", "g1pch"):
            extra = sample.pch(path, "-g1" if variant == "g1pch" else "-g")[0]
        obj = os.path.join(sample.scratch, variant + "-" + path.replace("/", "_") + ".o")
        source = os.path.join(sample.root, path)
        return timed(argv + extra + ["-c", source, "-o", obj], e["directory"])

    pch_costs = {}
    for variant in variants:
        if variant in ("pch", "g1pch"):
            for path in files:
                _, name, cost = sample.pch(path, "-g1" if variant == "g1pch" else "-g")
                if cost:
                    pch_costs[name] = cost
    results = {(v, f): [] for v in variants for f in files}
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for r in range(runs):
            work = [(v, f) for v in variants for f in files]
            random.shuffle(work)
            for (v, f), res in zip(work, pool.map(lambda vf: job(vf[1], vf[0]), work)):
                results[(v, f)].append(res)
            print(f"run {r + 1} of {runs} done", file=sys.stderr)
    print(f"{'variant':10} {'CPU s (sum of medians)':>24} {'test files':>11} {'prod files':>11} {'peak MB':>8}")
    base = None
    for v in variants:
        med = {f: statistics.median(c for c, _ in results[(v, f)]) for f in files}
        total = sum(med.values())
        tests = sum(t for f, t in med.items() if f.startswith("tests/"))
        peak = max(m for f in files for _, m in results[(v, f)])
        base = base or total
        print(f"{v:10} {total:18.1f} ({total / base:4.2f}) {tests:11.1f} {total - tests:11.1f} {peak:8}")
    for name, (cost, mb) in sorted(pch_costs.items()):
        print(f"  precompiling the header of {name}: {cost:.1f} s CPU, {mb} MB")
    if "-v" in sys.argv:
        for f in files:
            print(f, " ".join(f"{v}={statistics.median(c for c, _ in results[(v, f)]):.2f}"
                              for v in variants))


def run_unity(sample, folder, runs, jobs):
    files = sorted(p for p in sample.entries if p.startswith(folder.rstrip("/") + "/"))
    if len(files) < 2:
        sys.exit(f"{folder}: fewer than two files")
    e = sample.entry(files[0])
    unity = os.path.join(sample.scratch, "unity.cpp")
    with open(unity, "w") as f:
        for p in files:
            f.write(f'#include "{os.path.join(sample.root, p)}"\n')
    rows = []
    for debug in ("-g", "-g1"):
        argv = with_debug(strip_output(compiler_argv(e)), debug)
        separate, together = [], []
        for _ in range(runs):
            with ThreadPoolExecutor(max_workers=jobs) as pool:
                costs = list(pool.map(lambda p: timed(
                    with_debug(strip_output(compiler_argv(sample.entry(p))), debug)
                    + ["-c", os.path.join(sample.root, p), "-o", os.path.join(sample.scratch, "u.o" + str(hash(p)))],
                    sample.entry(p)["directory"])[0], files))
            separate.append(sum(costs))
            together.append(timed(argv + ["-c", unity, "-o", os.path.join(sample.scratch, "unity.o")],
                                  e["directory"])[0])
        rows.append((debug, statistics.median(separate), statistics.median(together)))
    print(f"{folder}: {len(files)} files")
    for debug, s, t in rows:
        print(f"  {debug:4} one by one {s:7.1f} s CPU, as one unit {t:7.1f} s CPU ({t / s:4.2f})")


def batch_units(files, batching):
    """The units a unity build would compile: lists of files in the order of their paths."""
    if batching == "folder":
        groups = {}
        for p in files:
            groups.setdefault(os.path.dirname(p), []).append(p)
        return list(groups.values())
    size = int(batching) or len(files)
    return [files[i:i + size] for i in range(0, len(files), size)]


def run_batches(sample, folder, batchings, runs, jobs):
    files = sorted(p for p in sample.entries if p.startswith(folder.rstrip("/") + "/"))
    if len(files) < 2:
        sys.exit(f"{folder}: fewer than two files")

    def unit_cost(key_unit):
        key, unit = key_unit
        e = sample.entry(unit[0])
        source = os.path.join(sample.root, unit[0])
        if len(unit) > 1:
            source = os.path.join(sample.scratch, f"unity-{key}.cpp")
            with open(source, "w") as f:
                for p in unit:
                    f.write(f'#include "{os.path.join(sample.root, p)}"\n')
        obj = os.path.join(sample.scratch, f"unity-{key}.o")
        try:
            return timed(strip_output(compiler_argv(e)) + ["-c", source, "-o", obj], e["directory"])
        finally:
            if os.path.exists(obj):
                os.remove(obj)  # objects of the sanitizer build are large

    work = [(f"{b}-{i}", u) for b in batchings for i, u in enumerate(batch_units(files, b))]
    costs = {key: [] for key, _ in work}
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for r in range(runs):
            random.shuffle(work)
            for (key, _), (cpu, mb) in zip(work, pool.map(unit_cost, work)):
                costs[key].append((cpu, mb))
            print(f"run {r + 1} of {runs} done", file=sys.stderr)
    print(f"{folder}: {len(files)} files")
    print(f"{'batch':>7} {'units':>6} {'CPU s':>8} {'longest unit':>13} {'peak MB':>8}")
    for b in batchings:
        keys = [k for k in costs if k.rsplit("-", 1)[0] == b]
        med = [statistics.median(c for c, _ in costs[k]) for k in keys]
        peak = max(m for k in keys for _, m in costs[k])
        print(f"{b:>7} {len(keys):6} {sum(med):8.1f} {max(med):13.1f} {peak:8}")


def run_targets(sample, patterns, runs, jobs):
    def matches(target):
        return any(target == p or (p.endswith("*") and target.startswith(p[:-1])) for p in patterns)

    files = [p for p in sample.entries
             if matches(sample.target_of(p)) and "cmake_pch" not in p]
    if not files:
        sys.exit("no files of " + ",".join(patterns) + " in compile_commands.json")

    def cost(path):
        e = sample.entry(path)
        obj = os.path.join(sample.scratch, path.replace("/", "_") + ".o")
        try:
            return timed(strip_output(compiler_argv(e)) + ["-c", os.path.join(sample.root, path), "-o", obj],
                         e["directory"])
        finally:
            if os.path.exists(obj):
                os.remove(obj)  # objects of the sanitizer build are large

    results = {p: [] for p in files}
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for r in range(runs):
            order = list(files)
            random.shuffle(order)
            for p, res in zip(order, pool.map(cost, order)):
                results[p].append(res)
            print(f"run {r + 1} of {runs} done", file=sys.stderr)
    per_target = {}
    for p in files:
        per_target.setdefault(sample.target_of(p), []).append(
            (statistics.median(c for c, _ in results[p]), max(m for _, m in results[p]), p))
    print(f"{'target':16} {'files':>6} {'CPU s':>8} {'longest file':>13} {'peak MB':>8}")
    total = 0
    for target, rows in sorted(per_target.items()):
        cpu = sum(c for c, _, _ in rows)
        total += cpu
        print(f"{target:16} {len(rows):6} {cpu:8.1f} {max(c for c, _, _ in rows):13.1f} "
              f"{max(m for _, m, _ in rows):8}")
    print(f"{'all':16} {len(files):6} {total:8.1f}")
    if "-v" in sys.argv:
        for target, rows in sorted(per_target.items()):
            for c, m, p in sorted(rows, reverse=True):
                print(f"  {c:7.1f} {m:6} {p}")


def run_links(build, targets, linkers, runs):
    for target in targets:
        commands = subprocess.run(["ninja", "-C", build, "-t", "commands", target], check=True,
                                  capture_output=True, text=True).stdout.strip().splitlines()
        link = commands[-1]
        directory = build
        if link.startswith("cd "):
            directory, link = link[3:].split(" && ", 1)
        # ninja prints a link as ": && LINK && :" (or with a post-build step after it).
        parts = [p.strip() for p in link.split(" && ")]
        link = next(p for p in parts if p not in (":", "") and "-o" in p.split())
        argv = shlex.split(link)
        if argv[0].endswith("ccache"):
            argv = argv[1:]
        out = argv[argv.index("-o") + 1]
        for linker in linkers:
            costs = []
            for _ in range(runs):
                trial = [a for a in argv if not a.startswith("-fuse-ld=")] + [f"-fuse-ld={linker}"]
                if linker == "mold":
                    # mold finishes in a child that time(1) would not count.
                    trial.append("-Wl,--no-fork")
                trial[trial.index("-o") + 1] = out + ".linktrial"
                costs.append(timed(trial, directory))
            cpu = statistics.median(c for c, _ in costs)
            mb = max(m for _, m in costs)
            size = os.path.getsize(os.path.join(directory, out + ".linktrial")) >> 20
            print(f"{target:24} {linker:5} {cpu:6.2f} s CPU {mb:6} MB peak, output {size} MB")
            os.remove(os.path.join(directory, out + ".linktrial"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--variants", default="base,g1,pch,g1pch")
    parser.add_argument("--files", help="comma-separated paths instead of the default sample")
    parser.add_argument("--unity", help="a folder of test files to compile as one unit")
    parser.add_argument("--batches", help="with --unity: comma-separated batch sizes (1, 0, folder)")
    parser.add_argument("--targets", help="comma-separated targets whose every file to compile")
    parser.add_argument("--links", help="comma-separated targets to relink")
    parser.add_argument("--linkers", default="bfd,gold,lld")
    parser.add_argument("-v", action="store_true", help="each file's medians too")
    args = parser.parse_args()
    if args.links:
        run_links(args.build, args.links.split(","), args.linkers.split(","), args.runs)
        return
    sample = Sample(args.build, args.root)
    if args.targets:
        run_targets(sample, args.targets.split(","), args.runs, args.jobs)
        return
    if args.unity and args.batches:
        run_batches(sample, args.unity, args.batches.split(","), args.runs, args.jobs)
        return
    if args.unity:
        run_unity(sample, args.unity, args.runs, args.jobs)
        return
    files = args.files.split(",") if args.files else DEFAULT_SAMPLE
    run_variants(sample, files, args.variants.split(","), args.runs, args.jobs)


if __name__ == "__main__":
    main()
