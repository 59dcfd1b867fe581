#!/usr/bin/env python3
"""Fails when a plug-in folder includes a header of a folder above it or beside it.

Usage: check_layers.py ARCHITECTURE_MD SOURCE_ROOT

The layer order is the table under the heading "## Layers of the plug-in" of the
architecture document: each row names a level (a number, lowest first) and the folders
on it. A file may include headers of its own folder and of folders on lower levels;
a folder on the same level is a sideways edge and one on a higher level an upward one.
A quoted include whose first folder is in no row is refused too, so that a new folder
cannot slip past the order unnoticed.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/', re.M)


def read_levels(architecture):
    levels = {}
    in_section = False
    with open(architecture, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                in_section = line.strip() == "## Layers of the plug-in"
                continue
            if not in_section:
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) < 2 or not cells[0].isdigit():
                continue
            for folder in re.findall(r"([a-z_]+)/", cells[1]):
                levels[folder] = int(cells[0])
    if not levels:
        sys.exit(f"{architecture}: no layer table under '## Layers of the plug-in'")
    return levels


def main():
    architecture, root = sys.argv[1], sys.argv[2]
    levels = read_levels(architecture)
    faults = []
    for folder in sorted(os.listdir(root)):
        if folder not in levels or not os.path.isdir(os.path.join(root, folder)):
            continue
        # Folders the plug-in does not own (the host's API) are only ever included.
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp", ".def")):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    shown = os.path.relpath(path, root)
                    if target == folder:
                        continue
                    if target not in levels:
                        faults.append(f"{shown}: includes {target}/, which is in no layer")
                    elif levels[target] == levels[folder]:
                        faults.append(f"{shown}: includes {target}/ beside it (level {levels[target]})")
                    elif levels[target] > levels[folder]:
                        faults.append(f"{shown}: includes {target}/ above it "
                                      f"(level {levels[target]} over {levels[folder]})")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
