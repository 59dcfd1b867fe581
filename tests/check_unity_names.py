#!/usr/bin/env python3
"""Names that two test files of one test program both define at namespace scope.

The test programs compile their files batched into units (cmake/ZamTargets.cmake): two
files that define the same name there either stop the build once they share a unit or,
as overloads, let a call in one file quietly pick the other file's helper. Reads the
files as text: a definition starts at the line's first column (functions, classes,
structs, enums, constants, aliases); TEST bodies and indented code are not looked at.
Usage: check_unity_names.py TESTS_DIR   (exit 1 and one line per name when any is shared)
"""
import re
import sys
from collections import defaultdict
from pathlib import Path

DEFINITION = [
    re.compile(r"^(?:struct|class|enum(?:\s+class)?|union)\s+(\w+)\s*(?:final\s*)?[:{]"),
    re.compile(r"^using\s+(\w+)\s*="),
    re.compile(r"^(?:static\s+|inline\s+)*(?:constexpr|const)\s+[\w:<>, ]+?[\s\*&]+(k\w+|\w+)\s*(?:\[[^\]]*\])*\s*[=({]"),
    # A function: a return type, the name and its parameters; a declaration (no body before
    # the first ";") is left out below.
    re.compile(r"^(?:static\s+|inline\s+|constexpr\s+|\[\[nodiscard\]\]\s+)*(?!return\b)[A-Za-z_][\w:<>,\s\*&]*?[\s\*&]+(\w+)\s*\("),
]
SKIP = {"main", "operator", "TEST", "TEST_F", "TEST_P", "if", "for", "while", "switch"}


def definitions(path):
    """Name -> how the file defines it; an alias is its whole line, since the same alias
    for the same type may stand in several files of a unit."""
    names = {}
    for line in path.read_text(errors="replace").splitlines():
        if not line or line[0] in " \t#/}{)" or line.startswith(("TEST", "INSTANTIATE", "namespace", "extern", "template")):
            continue
        for pattern in DEFINITION:
            m = pattern.match(line)
            if m and pattern is DEFINITION[-1] and ";" in line.split("{")[0]:
                m = None
            if m and m.group(1) not in SKIP:
                names[m.group(1)] = line.strip() if line.startswith("using") else path
                break
    return names


def main():
    root = Path(sys.argv[1])
    shared = 0
    for program in sorted(p for p in root.iterdir() if p.is_dir() and p.name not in ("support", "fixtures")):
        where = defaultdict(list)
        kinds = defaultdict(set)
        for path in sorted(program.rglob("*.cpp")):
            for name, kind in definitions(path).items():
                where[name].append(path.relative_to(root).as_posix())
                kinds[name].add(kind)
        for name, files in sorted(where.items()):
            if len(kinds[name]) > 1:
                shared += 1
                print(f"{program.name}: {name} is defined in {', '.join(files)}")
    print(f"{shared} names shared by test files of one program")
    return 1 if shared else 0


if __name__ == "__main__":
    sys.exit(main())
