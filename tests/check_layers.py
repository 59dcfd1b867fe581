#!/usr/bin/env python3
"""Fails when a plug-in folder includes a header of a folder above it or beside it.

Usage: check_layers.py ARCHITECTURE_MD SOURCE_ROOT

The layer order is the table under the heading "## Layers of the plug-in" of the
architecture document: each row names a level (a number, lowest first) and the folders
on it. A file may include headers of its own folder and of folders on lower levels;
a folder on the same level is a sideways edge and one on a higher level an upward one.
A quoted include whose first folder is in no row is refused too, so that a new folder
cannot slip past the order unnoticed. Folders below a layer's folder (actions/drawings/)
belong to that layer. An include that climbs folders ("../") is refused anywhere in the
tree: it names a header by where its includer happens to sit, not by its folder, and
so slips past the order.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/', re.M)
CLIMBING = re.compile(r'^\s*#\s*include\s+"(\.\./[^"]*)"', re.M)
SOURCES = (".h", ".cpp", ".def", ".c")
# Not sources of ours: the build's output, the history, the planted trees of the
# checker's own tests.
SKIPPED = {"build", ".git", "fixtures"}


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


def climbing_includes(root):
    faults = []
    for base, folders, files in os.walk(root):
        folders[:] = sorted(f for f in folders if f not in SKIPPED)
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(base, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for target in CLIMBING.findall(f.read()):
                    faults.append(f"{os.path.relpath(path, root)}: climbs folders to {target}")
    return faults


def main():
    architecture, root = sys.argv[1], sys.argv[2]
    levels = read_levels(architecture)
    faults = climbing_includes(root)
    for folder in sorted(os.listdir(root)):
        if folder not in levels or not os.path.isdir(os.path.join(root, folder)):
            continue
        # Folders the plug-in does not own (the host's API) are only ever included.
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    shown = os.path.relpath(path, root)
                    if target == folder or target.startswith("."):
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
