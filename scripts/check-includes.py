#!/usr/bin/env python3
"""Holds every include line of the project to its layers.

Usage: check-includes.py LAYERS SOURCE_DIR

LAYERS is the file that the build writes of its targets (cmake/Layers.cmake,
dreadmoor_write_layers): the folders each target owns, its sources and what it links. A file
belongs to the target that compiles it, a header to the target of its .cpp, or else to the
targets that own its folder (the deepest such folder). A file may include what its own target owns and
what the targets it links own, directly or handed on by them (their INTERFACE_LINK_LIBRARIES,
as CMake hands on usage requirements; $<LINK_ONLY:...> hands on nothing to include). Every
include that reaches further, or names a file that no target owns, is one line on standard
output; the exit status is then 1.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')
LINK_ONLY = re.compile(r"^\$<LINK_ONLY:.*>$")


def read_layers(path):
    targets = {}
    with open(path, encoding="utf-8") as layers:
        for line in layers:
            kind, target, value = line.rstrip("\n").split("\t", 2)
            entry = targets.setdefault(
                target,
                {"dir": "", "folders": [], "sources": [], "links": [], "hands_on": []},
            )
            if kind == "target":
                entry["dir"] = value
            elif kind == "DREADMOOR_FOLDERS":
                entry["folders"].append(value)
            elif kind == "SOURCES":
                entry["sources"].append(value)
            elif kind == "LINK_LIBRARIES":
                entry["links"].append(value)
            elif kind == "INTERFACE_LINK_LIBRARIES" and not LINK_ONLY.match(value):
                entry["hands_on"].append(value)
    return targets


def reachable(targets, name):
    """The targets whose headers name may include: itself, what it links, and what those
    hand on, transitively."""
    seen = {name}
    # An interface library names what it links only as what it hands on.
    named = targets[name]["links"] + targets[name]["hands_on"]
    waiting = [t for t in named if t in targets]
    while waiting:
        target = waiting.pop()
        if target in seen:
            continue
        seen.add(target)
        waiting.extend(t for t in targets[target]["hands_on"] if t in targets)
    return seen


def owners(targets, source_dir):
    """The targets that own each file of the tree, by its path from the project root: the one
    that compiles it, or that compiles its .cpp, or else those that own its folder (several
    programs may share one folder of helpers)."""
    compiled = {}
    for name, entry in targets.items():
        for source in entry["sources"]:
            path = os.path.normpath(os.path.join(entry["dir"], source))
            if path.startswith(source_dir + os.sep):
                compiled[os.path.relpath(path, source_dir)] = name
    folders = {}
    for name, entry in targets.items():
        for folder in entry["folders"]:
            folders.setdefault(folder, set()).add(name)
    files = dict.fromkeys(compiled)
    for folder in folders:
        for dirpath, _, names in os.walk(os.path.join(source_dir, folder)):
            for filename in names:
                if filename.endswith((".h", ".hpp", ".cpp")):
                    files[os.path.relpath(os.path.join(dirpath, filename), source_dir)] = None
    for path in files:
        stem = os.path.splitext(path)[0]
        if path in compiled or stem + ".cpp" in compiled:
            files[path] = {compiled.get(path) or compiled[stem + ".cpp"]}
            continue
        deepest = ""
        for folder in folders:
            if path.startswith(folder + "/") and len(folder) > len(deepest):
                deepest = folder
        files[path] = folders.get(deepest, set())
    return files


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: check-includes.py LAYERS SOURCE_DIR\n")
        return 2
    targets = read_layers(sys.argv[1])
    source_dir = os.path.realpath(sys.argv[2])
    files = owners(targets, source_dir)
    allowed = {}
    problems = []
    checked = 0
    for path in sorted(files):
        owner = files[path]
        if not owner:
            continue
        for name in owner:
            if name not in allowed:
                allowed[name] = reachable(targets, name)
        may = set().union(*(allowed[name] for name in owner))
        who = " or ".join(sorted(owner))
        with open(os.path.join(source_dir, path), encoding="utf-8") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                name = match.group(1)
                if not os.path.exists(os.path.join(source_dir, name)):
                    if line.lstrip().startswith('#include "'):
                        problems.append(
                            f"{path}:{number}: includes {name}, which is no path from the "
                            "project root"
                        )
                    continue
                checked += 1
                included = files.get(os.path.normpath(name))
                if not included:
                    problems.append(
                        f"{path}:{number}: includes {name}, which no target owns "
                        "(dreadmoor_folder in its CMakeLists.txt)"
                    )
                elif not included & may:
                    problems.append(
                        f"{path}:{number}: {who} includes {name} of "
                        f"{' or '.join(sorted(included))}, which it does not link"
                    )
    for problem in problems:
        print(problem)
    if not problems:
        print(f"{checked} includes of {len(files)} files keep to the layers")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
