#!/usr/bin/env python3
"""The fault sweep's checks on planted damage: each torn file, changed version and cut run
log must be named, and what a sound run leaves must pass.

Usage: fault_sweep_checks.py SOURCE_DIR   (exit 0 when every case holds)
"""

import sys
from importlib.machinery import SourceFileLoader
from pathlib import Path

sweep = SourceFileLoader("fault_sweep", str(Path(sys.argv[1]) / "scripts" / "fault-sweep")).load_module()

MODEL = b'{"format": "zam-model", "formatVersion": 1, "name": "BOLT", "type": "part", "features": []}'
LOG_END = b"9 Run finished\r\n9 \r\n9 \r\n9 \r\n"
ORIGINALS = {"work/bolt.prt.1": MODEL, "work/lib/title.tbl": b"{}"}
CLEAN = {"empty": {sweep.shape("tmp/writetest.txt")}, "endings": {"9 Run finished"},
         "open_ended": {sweep.shape("work/stamp-1.txt")}}
# What a sound run leaves: the earlier version, a new one, whole reports and exports, a
# file the case brought, the empty file the clean run wrote empty, a finished run log.
SOUND = {
    "work/bolt.prt.1": MODEL,
    "work/bolt.prt.2": MODEL,
    "work/lib/title.tbl": b"{}",
    "work/out/report.csv": b"a;b\r\n1;2\r\n",
    "work/out/BOLT.stp": b"ISO-10303-21;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n",
    "work/out/BOLT.pdf": b"%PDF-1.4\n1 0 obj\n%%EOF\n",
    "work/out/BOLT.stl": b"solid BOLT\nendsolid BOLT\n",
    "work/out/BOLT.jpg": b"\xff\xd8\xff\xe0 picture \xff\xd9",
    "work/out/BOLT.igs": b"S      1\n" + b" " * 72 + b"T0000001\n",
    "tmp/writetest.txt": b"",
    "work/stamp-7.txt": b"Parts checked on 2026-12-18",
    "tmp/zam_log - nouser - 1797572711.txt": b"9 Run Head actions\r\n" + LOG_END,
}

# (what is planted over the sound files, the text the check must give; None: passes)
CASES = [
    ({}, None),
    ({"tmp/writetest.txt": b""}, None),
    ({"work/bolt.prt.1": MODEL.replace(b"features", b"feature")},
     "torn: work/bolt.prt.1: an earlier version changed"),
    ({"work/bolt.prt.2": MODEL[:40]}, "torn: work/bolt.prt.2: new version is no JSON"),
    ({"work/bolt.prt.3": MODEL.replace(b'"BOLT"', b'"NUT"')},
     "torn: work/bolt.prt.3: new version names itself 'NUT'"),
    ({"work/bolt.asm.2": MODEL.replace(b"BOLT", b"bolt")},
     "torn: work/bolt.asm.2: new version is of type 'part'"),
    ({"work/bolt.prt.2": b'{"name": "BOLT"}'}, "torn: work/bolt.prt.2: new version is no model"),
    ({"work/bolt.prt.2.tmp4711": MODEL[:10]}, "torn: work/bolt.prt.2.tmp4711 left behind"),
    ({"tmp/open_zpk_Std.zamunpack/": None}, "torn: tmp/open_zpk_Std.zamunpack/ left behind"),
    ({"tmp/zq_creo_temp_outp_12_34_0.txt": b"x\n"},
     "torn: tmp/zq_creo_temp_outp_12_34_0.txt left behind"),
    ({"work/out/report.csv": b""}, "torn: work/out/report.csv is empty"),
    ({"work/out/report.csv": b"a;b\r\n1;"}, "torn: work/out/report.csv: text cut inside a line"),
    # A text its clean run also ended without a line end is whole so; another is not.
    ({"work/stamp-8.txt": b"Parts"}, None),
    ({"work/notes.txt": b"Parts checked\nby"}, "torn: work/notes.txt: text cut inside a line"),
    ({"work/out/BOLT.pdf": b"%PDF-1.4\n1 0 obj\n"}, "torn: work/out/BOLT.pdf: PDF without its end"),
    ({"work/out/BOLT.stp": b"ISO-10303-21;\nDATA;\n"},
     "torn: work/out/BOLT.stp: STEP file without its end"),
    ({"work/out/BOLT.stl": b"solid BOLT\nfacet\n"}, "torn: work/out/BOLT.stl: STL file without endsolid"),
    ({"work/out/BOLT.jpg": b"\xff\xd8\xff\xe0 half"}, "torn: work/out/BOLT.jpg: JPEG without its end marker"),
    ({"work/out/BOLT.igs": b"S      1\nG      1\n"},
     "torn: work/out/BOLT.igs: IGES file without its terminate section"),
    ({"tmp/zam_log - nouser - 1797572711_1.txt": b"9 Run Head actions\r\n0   B1 Export step\r\n"},
     "log: tmp/zam_log - nouser - 1797572711_1.txt ends with '0   B1 Export step'"),
    # Blank lines after a cut run are no end.
    ({"tmp/zam_log - nouser - 1797572711_1.txt": b"0     Filter\r\n9 \r\n9 \r\n"},
     "log: tmp/zam_log - nouser - 1797572711_1.txt ends with '0     Filter'"),
]

failures = 0
for planted, expected in CASES:
    files = dict(SOUND)
    files.update(planted)
    found = sweep.judge(files, ORIGINALS, CLEAN)
    if expected is None and found:
        print(f"sound files judged broken: {found}")
        failures += 1
    elif expected is not None and not any(p.startswith(expected) for p in found):
        print(f"not named: {expected!r}; the checks said {found}")
        failures += 1
print(f"{len(CASES) - failures} of {len(CASES)} planted cases judged as they must be")
sys.exit(1 if failures else 0)
